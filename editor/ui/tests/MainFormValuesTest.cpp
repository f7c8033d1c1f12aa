/*
 * Checks three functions behind the main window without showing a window: which reader a file name
 * goes to, the message for a file that read cleanly but gave nothing to draw, and where a new
 * document window opens. Each test is a table of cases run in a loop, with the case's name
 * attached to any failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/ui/TMainFormValues.h"
#include "editor/ui/tests/NothingToDrawCases.h"
#include "platform/testing/TestSupport.h"

namespace strovex {

// gtest prints a value through a PrintTo overload it can find for the type, so a failed place
// comparison shows as "(0, 0, 800 x 560)" rather than as raw bytes.
void PrintTo(const TWindowPlace& place, std::ostream* out) {
  *out << "(" << place.Left << ", " << place.Top << ", " << place.Width << " x " << place.Height << ")";
}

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
  // The cases show that letter case is ignored ("part.KF", "b.Hpg"), that a folder named like a
  // plot file does not count ("/x.plt/noext"), and that any other extension, .dxf or .hpx alike,
  // goes to a plug-in.
  for (const auto& c : cases) EXPECT_EQ(OpenFileKind(c.name), c.kind) << c.name;
}

// A file read without an error that gave no object: the message names it and says why.
TEST(MainFormValues, AFileWithNothingToDrawIsExplained) {
  const std::string folder = test_support::MakeTempFolder();
  for (const auto& c : testing_support::NothingToDrawCases()) {
    SCOPED_TRACE(c.name);
    const std::string file = folder + c.name;
    // The file is really written because the same extension gives different reasons for an empty
    // file and a binary one, so the text depends on what the file holds.
    test_support::WriteFile(file, c.content);
    EXPECT_EQ(NothingToDrawText(file, OpenFileKind(file)),
              "The file \"" + file + "\" holds nothing the editor can draw: " + c.why);
  }
}

// A new document window opens inside the area: cascaded one step from the window before it while that
// keeps it whole, else back at the top left corner.
TEST(MainFormValues, ANewWindowOpensInsideTheArea) {
  // With a step of 24, a previous window at (176, 116) moves to (200, 140), where its 800 x 560
  // ends exactly at 1000 x 700; one at (180, 0) would end at 1004 and goes back to (0, 0). A 0 x 0
  // area still gets the 480 x 360 floor.
  const struct {
    const char* what;
    int width, height;
    std::optional<TWindowPlace> previous;
    TWindowPlace place;
  } cases[] = {
      {"the first window", 1000, 700, std::nullopt, {0, 0, 800, 560}},
      {"the second", 1000, 700, TWindowPlace{0, 0, 800, 560}, {24, 24, 800, 560}},
      {"the last step that fits", 1000, 700, TWindowPlace{176, 116, 800, 560}, {200, 140, 800, 560}},
      {"one step too far right", 1000, 800, TWindowPlace{180, 0, 800, 640}, {0, 0, 800, 640}},
      {"one step too far down", 1000, 700, TWindowPlace{0, 130, 800, 560}, {0, 0, 800, 560}},
      {"a window moved out to the left", 1000, 700, TWindowPlace{-50, 10, 800, 560}, {0, 0, 800, 560}},
      {"at least 480 x 360", 550, 400, TWindowPlace{0, 0, 480, 360}, {24, 24, 480, 360}},
      {"never larger than the area", 400, 300, TWindowPlace{0, 0, 400, 300}, {0, 0, 400, 300}},
      {"an area not laid out yet", 0, 0, TWindowPlace{0, 0, 480, 360}, {0, 0, 480, 360}},
  };
  for (const auto& c : cases) EXPECT_EQ(NewWindowPlace(c.width, c.height, c.previous, 24), c.place) << c.what;
}

}  // namespace
}  // namespace strovex
