#include <gtest/gtest.h>

#include <string>

#include "editor/ui/TMainFormValues.h"
#include "editor/ui/tests/NothingToDrawCases.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

TEST(MainFormValues, FilesGoToTheReaderOfTheirExtension) {
  const struct {
    const char* name;
    TOpenFileKind kind;
  } cases[] = {
      {"/a/part.kf", TOpenFileKind::JobFile},   {"part.KF", TOpenFileKind::JobFile},  {"a.plt", TOpenFileKind::PlotFile},
      {"b.Hpg", TOpenFileKind::PlotFile},       {"c.HPGL", TOpenFileKind::PlotFile},  {"d.hp", TOpenFileKind::PlotFile},
      {"e.dxf", TOpenFileKind::PlugIn},         {"f.hpx", TOpenFileKind::PlugIn},     {"/x.plt/noext", TOpenFileKind::PlugIn},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFileKind(c.name), c.kind) << c.name;
}

// A file read without an error that gave no object: the message names it and says why.
TEST(MainFormValues, AFileWithNothingToDrawIsExplained) {
  const std::string folder = test_support::MakeTempFolder();
  for (const auto& c : testing_support::NothingToDrawCases()) {
    SCOPED_TRACE(c.name);
    const std::string file = folder + c.name;
    test_support::WriteFile(file, c.content);
    EXPECT_EQ(NothingToDrawText(file, OpenFileKind(file)),
              "The file \"" + file + "\" holds nothing the editor can draw: " + c.why);
  }
}

}  // namespace
}  // namespace strovex
