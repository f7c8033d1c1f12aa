#include <gtest/gtest.h>

#include <string>

#include "editor/ui/TMainFormValues.h"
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
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"empty.plt", "", "the file is empty."},
      {"empty.dxf", "", "the file is empty."},
      {"picture.plt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR;PD1,2;", 22), "it is a binary file, not a drawing written as text."},
      {"picture.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "it is a binary file, not a drawing written as text."},
      {"other.plt", "IN;SP1;XX5;LT2;", "no PU/PD statements separated by ';' were found."},
      {"unseparated.plt", "PU0,0 PD100,100 PD200,0", "no PU/PD statements separated by ';' were found."},
      {"newlines.plt", "PU0,0\nPD100,100\n", "no PU/PD statements separated by ';' were found."},
      {"moves.plt", "IN;SP1;PU;PD;", "no PU/PD statements separated by ';' were found."},
      {"one point.plt", "IN;SP1;PU10,10;PU10,10;", "its PU/PD statements draw no line of two points and no drill point."},
      {"header.kf", "PointsPerMm 40\r\nHOME\r\n", "it holds no MoveXY or Drill command."},
      {"splines.dxf", "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n0\nENDSEC\n0\nEOF\n", "its reader converted nothing in it into lines or drill points."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder + c.name;
    test_support::WriteFile(file, c.content);
    EXPECT_EQ(NothingToDrawText(file, OpenFileKind(file)),
              "The file \"" + file + "\" holds nothing the editor can draw: " + c.why);
  }
}

}  // namespace
}  // namespace strovex
