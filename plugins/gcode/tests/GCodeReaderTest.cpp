#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>
#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"
#include "plugins/gcode/GCodeReader.h"
#include "plugins/gcode/tests/GCodeTestSupport.h"

namespace strovex {
namespace {

using namespace gcode_test;

struct TXY {
  double X, Y;
};

void ExpectPoints(const std::vector<PlugInPoint>& points, const std::vector<TXY>& expected, const std::string& where) {
  ASSERT_EQ(points.size(), expected.size()) << where;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].X, expected[i].X, 1e-9) << where << ", point " << i;
    EXPECT_NEAR(points[i].Y, expected[i].Y, 1e-9) << where << ", point " << i;
  }
}

// The distance of a point from the nearest segment of a polyline.
double DistanceToPolyline(const std::vector<PlugInPoint>& points, TXY p) {
  double nearest = INFINITY;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double ax = points[i - 1].X, ay = points[i - 1].Y, dx = points[i].X - ax, dy = points[i].Y - ay;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.X - ax) * dx + (p.Y - ay) * dy) / length, 0.0, 1.0) : 0;
    nearest = std::min(nearest, std::hypot(ax + t * dx - p.X, ay + t * dy - p.Y));
  }
  return nearest;
}

class GCodeReader : public ::testing::Test {
 protected:
  GCodeReader() { reader.ToolMap = &map; }

  void Load(const std::string& program) { ASSERT_TRUE(LoadProgram(reader, program)) << program; }
  std::vector<TRun> Runs(const std::string& program) {
    Load(program);
    return BuildRuns(reader);
  }
  // The error the program is refused with, or the preview's caption and note once it is read; a program
  // read has its statements compared (when given) and is handed to read.
  std::string Outcome(const char* program, const char* statements, const std::function<void()>& read) {
    const std::string error = test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, program); });
    if (error != "no error") return error;
    if (statements) {
      EXPECT_EQ(StatementText(reader), statements) << program;
    }
    const std::string outcome = PreviewCaption(reader) + "; " + PreviewNote(reader);
    read();
    return outcome;
  }

  TToolAssignmentMap map;
  CGCodeReader reader;
};

TEST_F(GCodeReader, LinesBecomeStatementsInTheOrderTheyTakeEffect) {
  const struct {
    const char* program;
    const char* statements;
    int skipped;
  } cases[] = {
      {"g1x10y5", "G1 X10 Y5", 0},
      {"N10 G01 X5 Y-2.5", "G1 X5 Y-2.5", 0},
      {"G1 F300", "G1", 0},
      {"G10 L2 P1 X5", "G10 L2 P1 X5", 0},
      {"G10 L2 P0 X5", "", 1},
      {"G10 L20 P1 X5\nG10 L1 P1 X5\nG10 P1 X5", "", 3},
      {"T3", "T T3", 0},
      {"T-1", "", 1},
      {"M6\nM8\nG41\nG81", "M6", 3},
      {"G59.1", "G59.1", 0},
      {"G0 X-.5 Y1-2", "G0 X-0.5 Y1", 0},
      {"G1 X10 (note)", "G1 X10", 0},
      {"S12000 M3\nF500\nN20\n%\n\n(comment)", "M3", 0},
      {"G4 P2\nG4 P-1", "G4 P2", 1},
      {"G92\nG28\nG92 X1 F3", "G28 | G92 X1", 1},
      {"G90 G94 G17", "G17 | G90", 1},
      {"G20 G40 G80", "G20", 1},
      {"G0 G92 X0", "", 1},
      {"G53 G0 Z0 X1\nG53 G2 X1 I1\nG53", "G53 G0 X1 Z0", 2},
      {"G1.", "", 1},
      {"G1 X10\nM2\nG1 X20", "G1 X10 | M2", 0},
      {"G1 X10\nM98 P1000\nM30\n%\nO1000\nG91 G1 X5\nM99", "G1 X10 | M30", 1},
      {"G1 X5\r\nG1 X6\r\n", "G1 X5 | G1 X6", 0},
      // Mends: comments after ";", modal motion, several G words, the tool word before M6, the last line.
      {"G1 X10 ; note", "G1 X10", 0},
      {"; T2 M6", "", 0},
      {"G0 X1\nX20 Y20\nG1 F100\nY5\nG2 X22 Y5 I1\nX24 Y7 J2", "G0 X1 | G0 X20 Y20 | G1 | G1 Y5 | G2 I1 X22 Y5 | G2 J2 X24 Y7", 0},
      {"X20 Y20", "", 1},
      {"G0\nX5", "G0 X5", 0},
      {"G0 G90 X10 Y10", "G90 | G0 X10 Y10", 0},
      {"G1 G21 G91 G55 X1 M3 T4 M6 M2", "T T4 | M6 | M3 | G21 | G55 | G91 | G1 X1 | M2", 0},
      {"M6 T2", "T T2 | M6", 0},
      {"G1 X5", "G1 X5", 0},
      // Axis words after a word the reader does not take are not read as a move.
      {"G1 X1\nG81 X10 Y10 Z-5 R2\nX20 Y20\nG1 X3", "G1 X1 | G1 X3", 2},
      {"G1 X1\nG43 Z15\nX2", "G1 X1", 2},
      {"G1 X1\nG1 X2 A1\nX3", "G1 X1", 2},
      {"G1 X1\nG41 G1 X2\nX3", "G1 X1 | G1 X2 | G1 X3", 1},
      // H and D are dropped: the words of their line are taken, but for the tool offset itself.
      {"G43 H1 G20", "G20", 1},
      {"G1 X1\nG41 D1 G1 X2 F300\nG40 G0 X3 D0 H0", "G1 X1 | G1 X2 | G0 X3", 2},
  };
  for (const auto& c : cases) {
    Load(c.program);
    EXPECT_EQ(StatementText(reader), c.statements) << c.program;
    EXPECT_EQ(reader.SkippedLines, c.skipped) << c.program;
  }
}

// The unit word on the line of a tool length offset counts: without it the drawing would come out
// 25.4 times too small.
TEST_F(GCodeReader, TheUnitOnTheLineOfAToolOffsetCounts) {
  TGCodeImport import;
  ASSERT_TRUE(LoadProgram(import, "G21\nG43 H1.0 G20\nG0 X1 Y1\nG1 X2"));
  EXPECT_EQ(import.Reader.Units, 0);
  EXPECT_EQ(import.UnitPreset().Factor, MillimetresPerInch);
}

TEST_F(GCodeReader, SkippedLinesAreCountedWithTheFirstOfThem) {
  Load("G0 X0\nG1 X1 A2\nM8\nG1 X3");
  EXPECT_EQ(reader.SkippedLines, 2);
  EXPECT_EQ(reader.FirstSkippedLine, 2u);
  EXPECT_EQ(PreviewCaption(reader), "Preview - 2 lines skipped (the first is line 2)");
  Load("G0 X0\n\nM9");
  EXPECT_EQ(PreviewCaption(reader), "Preview - 1 line skipped (line 3)");
  Load("G0 X0");
  EXPECT_EQ(PreviewCaption(reader), "Preview");
}

TEST_F(GCodeReader, AFileThatCannotBeReadIsRefused) {
  EXPECT_FALSE(reader.Load(test_support::TempPath("missing.tap")));
  EXPECT_FALSE(reader.Load(test_support::MakeTempFolder())) << "a folder opens but cannot be read";
}

// A file whose first 8 KiB hold a NUL byte outside the comments, more than four in them, or a UTF-16 byte
// order mark is no program written as text and is refused before anything is read; a program in any of
// the forms editors and controllers save is read.
TEST_F(GCodeReader, ABinaryFileIsRefusedAndProgramsInEveryTextFormAreRead) {
  using namespace std::string_literals;
  const std::string binary = "The file is a binary file, not a program written as text.";
  const std::string text8k = "G1 X1\n" + std::string(8192, ' ') + "\n";
  const struct {
    const char* form;
    std::string bytes;
    std::string outcome;  // the error, or the statements
    int skipped = 0;
  } cases[] = {
      {"a PNG picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10G1 X5\n"s, binary},
      {"an executable", "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0"s, binary},
      {"a NUL after two lines", "G1 X1\nG1 X2\n\0\n"s, binary},
      {"text in UTF-16", "\xFF\xFEG\0001\0 \0X\0001\0\n\0"s, binary},
      {"a NUL beyond 8 KiB", text8k + "G1 \0X2\nG1 X3\n"s, "G1 X1 | G1 X3", 1},
      {"LF", "G20\nG1 X1\nG1 Y1\n", "G20 | G1 X1 | G1 Y1"},
      {"CR LF, a DOS end-of-file mark", "G20\r\nG1 X1\r\nG1 Y1\r\n\x1a", "G20 | G1 X1 | G1 Y1"},
      {"CR alone", "G20\rG1 X1\rG1 Y1\r", "G20 | G1 X1 | G1 Y1"},
      {"no line end at the end", "G20\nG1 X1\nG1 Y1", "G20 | G1 X1 | G1 Y1"},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBFG20\r\nG1 X1\r\n", "G20 | G1 X1"},
      {"Latin-1 and UTF-8 comments", "G1 X1 (Fr\xE4ser \xD8 6)\n; \xE9" "bauche\nG1 X2 (Fr\xC3\xA4ser \xC3\x98 6)\n",
       "G1 X1 | G1 X2"},
      {"tape marks and a program number", "%\nO1000\nG1 X1\n%\n", "G1 X1", 1},
      {"LF CR", "G20\n\rG1 X1\n\rG1 Y1\n\r", "G20 | G1 X1 | G1 Y1"},
      // A stray NUL in a comment (some generators write one) leaves the program a program.
      {"a NUL in the first comment", "(Generated by a converter \0)\nG20\nG1 X1\n"s, "G20 | G1 X1"},
      {"NULs in comments of both kinds", "G20 ; \0\n(\0\0\nG1 X1 (\0)\n"s, "G20 | G1 X1"},
      {"more than four NULs in comments", "(\0\0\0)\n(\0\0)\nG1 X1\n"s, binary},
      {"a NUL after a comment", "(note)\0\nG1 X1\n"s, binary},
      {"a gzip archive", "\x1f\x8b\x08\0\0\0\0\0\0\x03"s, binary},
      {"UTF-16 with its byte order mark", "\xFF\xFE(\0"s, binary},
      {"UTF-16 big-endian", "\xFE\xFF\0(\0G"s, binary},
      {"UTF-16 without a byte order mark, from a comment", "(\0x\0)\0\n\0"s, binary},
      {"an empty file", "", ""},
  };
  for (const auto& c : cases) {
    std::string outcome = test_support::ErrorOf<EGCodeError>([&] { EXPECT_TRUE(LoadProgram(reader, c.bytes)); });
    if (outcome == "no error") {
      outcome = StatementText(reader);
      EXPECT_EQ(reader.SkippedLines, c.skipped) << c.form;
    } else {
      EXPECT_TRUE(reader.StatementList.Empty()) << c.form << ": refused before any line is read";
    }
    EXPECT_EQ(outcome, c.outcome) << c.form;
  }
}

TEST_F(GCodeReader, RunsSplitAtRapidMoves) {
  const auto runs = Runs("G0 X0 Y0\nG1 X10\nG1 Y10\nG0 Z5\nG0 X20\nG1 X30\nM2\nG1 X99");
  EXPECT_EQ(reader.RunCount, 2);
  ASSERT_EQ(runs.size(), 2u);
  ExpectPoints(runs[0].Points, {{0, 0}, {10, 0}, {10, 10}}, "first run");
  ExpectPoints(runs[1].Points, {{20, 10}, {30, 10}}, "second run");
  EXPECT_EQ(runs[0].Tool, 0);
  EXPECT_EQ(runs[1].Tool, 0);
  EXPECT_EQ(runs[1].Points[0].Z, 5);
}

TEST_F(GCodeReader, ToolChangesRegisterTheirToolsAndCountARun) {
  auto runs = Runs("T2\nM6\nG0 X0 Y0\nG1 X5");
  EXPECT_EQ(map, (TToolAssignmentMap{{0, 0}, {2, 0}}));
  EXPECT_EQ(reader.RunCount, 2);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Tool, 2);
  ExpectPoints(runs[0].Points, {{0, 0}, {5, 0}}, "run of tool 2");
  EXPECT_TRUE(runs[1].Points.empty());

  // The cut after a tool change starts where the tool stands.
  runs = Runs("G1 X10\nT2 M6\nG1 X20\nM6 T3\nG1 Y5");
  EXPECT_EQ(map, (TToolAssignmentMap{{0, 0}, {2, 0}, {3, 0}}));
  ASSERT_EQ(runs.size(), 3u);
  ExpectPoints(runs[0].Points, {{0, 0}, {10, 0}}, "before the change");
  ExpectPoints(runs[1].Points, {{10, 0}, {20, 0}}, "after the change to tool 2");
  ExpectPoints(runs[2].Points, {{20, 0}, {20, 5}}, "after the change to tool 3");
  EXPECT_EQ(runs[0].Tool, 0);
  EXPECT_EQ(runs[1].Tool, 2);
  EXPECT_EQ(runs[2].Tool, 3);

  // A tool selected after its change is the next change's tool.
  runs = Runs("T1 M6\nT2\nG1 X1\nM6\nG1 X2");
  EXPECT_EQ(runs[0].Tool, 1);
  EXPECT_EQ(runs[1].Tool, 2);
}

TEST_F(GCodeReader, TheSecondPassFillsNoMoreThanTheCountedRuns) {
  const struct {
    const char* program;
    int runCount;
    int filled;
  } cases[] = {
      {"M6\nM6\nG1 X1\nG28\nG1 X2\nG0 X3\nM6\nG2 X5 I1\nG3 X7 R2\nM6", 7, 3},
      {"G1 X1\nG18\nG2 X2 I1\nG17\nG0 X0\nG1 F200\nG0 X1\nT5 M6 G1 X3", 4, 3},
  };
  for (const auto& c : cases) {
    const auto runs = Runs(c.program);  // into exactly RunCount items
    EXPECT_EQ(reader.RunCount, c.runCount) << c.program;
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const TRun& run) { return !run.Points.empty(); }), c.filled)
        << c.program;
    for (const TRun& run : runs) EXPECT_NE(run.Points.size(), 1u) << c.program << ": a run is never a drill";
    // The first pass counted the points of each run that has any, as the second pass wrote them.
    std::vector<uint32_t> written;
    uint64_t total = 0;
    for (const TRun& run : runs) {
      if (!run.Points.empty()) written.push_back(static_cast<uint32_t>(run.Points.size()));
      total += run.Points.size();
    }
    EXPECT_EQ(reader.RunPoints, written) << c.program;
    EXPECT_EQ(reader.PointCount, total) << c.program;
  }
}

// Each five-byte line G2I1 is a circle of 360 points: the first pass counts them and refuses the
// program before any is made.
TEST_F(GCodeReader, AProgramOfMoreThanAHundredMillionPointsIsRefusedWhileItIsRead) {
  std::string circles;
  for (int i = 0; i < 277'777; ++i) circles += "G2I1\n";
  Load(circles);
  EXPECT_EQ(reader.PointCount, 1 + 360 * 277'777u);
  EXPECT_EQ(test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, circles + "G2I1\n"); }),
            "The program is too large to import: more than 100000000 points.");

  reader.MaxPoints = 5;
  EXPECT_EQ(test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, "G1 X1\nG1 X2\nG0 X0\nG1 X1\nG1 X2\n"); }),
            "The program is too large to import: more than 5 points.")
      << "the start point of each run counts";
}

TEST_F(GCodeReader, DistanceModesAndOffsets) {
  ExpectPoints(Runs("G91\nG1 X5\nG1 X5")[0].Points, {{0, 0}, {5, 0}, {10, 0}}, "incremental");

  // Work offsets set by G10 live on into the next program.
  ExpectPoints(Runs("G10 L2 P1 X100\nG54\nG0 X0 Y0\nG1 X10")[0].Points, {{100, 0}, {110, 0}}, "G54 after G10");
  ExpectPoints(Runs("G54\nG0 X0 Y0\nG1 X10")[0].Points, {{100, 0}, {110, 0}}, "the next program");
  // Every pass sees each G10 where the program sets it.
  ExpectPoints(Runs("G10 L2 P2 X10\nG55\nG0 X0\nG1 X1\nG10 L2 P2 X50\nG0 X0\nG1 X1")[0].Points, {{10, 0}, {11, 0}},
               "before the second G10");
  reader.WorkOffsets = {};

  // G92 makes the current point take the given values.
  ExpectPoints(Runs("G92 X10\nG1 X10")[0].Points, {{0, 0}, {0, 0}}, "G92 at the origin");
  ExpectPoints(Runs("G0 X5 Y5\nG92 X0\nG92 X0\nG1 X10")[0].Points, {{5, 5}, {15, 5}}, "G92 away from the origin");
  ExpectPoints(Runs("G0 X5\nG92 X0\nG92.2\nG1 X1\nG92.3\nG1 X2\nG92.1\nG1 X3")[0].Points, {{5, 0}, {1, 0}, {7, 0}, {3, 0}},
               "G92.1 to G92.3");
  ExpectPoints(Runs("G10 L2 P1 X100\nG54\nG0 X1\nG92 X0\nG1 X2")[0].Points, {{101, 0}, {103, 0}}, "G92 in G54");

  // G28 and G30 go to the point as written; G53 moves in machine coordinates.
  const auto runs = Runs("G10 L2 P1 X100\nG54 G91\nG1 X1\nG28 X7 Y8\nG1 X1\nG53 G1 X3\nG90 G1 X0");
  ASSERT_EQ(runs.size(), 2u);
  ExpectPoints(runs[1].Points, {{7, 8}, {8, 8}, {3, 8}, {100, 8}}, "after G28");
  reader.WorkOffsets = {};
}

TEST_F(GCodeReader, RadiusArcsTakeTheShorterOrTheLongerWay) {
  const struct {
    const char* program;
    TXY through;  // the point half way
  } cases[] = {
      {"G3 X10 Y0 R5", {5, -5}},
      {"G2 X10 Y0 R5", {5, 5}},
      {"G3 X10 Y0 R-5", {5, -5}},
      {"G2 X10 Y0 R-5", {5, 5}},
      {"G2 X10 Y0 R4.999996", {5, 5}},  // short of half the chord by rounding: the centre is its midpoint
      {"G21 G2 X10 Y0 R4.95", {5, 5}},   // and within the tolerance of 0.0762 mm
      {"G2 X10 Y0 R6", {5, 6 - std::sqrt(11.0)}},
      {"G2 X10 Y0 R-6", {5, 6 + std::sqrt(11.0)}},
  };
  for (const auto& c : cases) {
    const auto runs = Runs(c.program);
    ASSERT_EQ(runs.size(), 1u) << c.program;
    const auto& points = runs[0].Points;
    EXPECT_LT(DistanceToPolyline(points, c.through), 1e-3) << c.program;
    EXPECT_EQ(points.back().X, 10) << c.program;
    EXPECT_EQ(points.back().Y, 0) << c.program;
  }
}

TEST_F(GCodeReader, ARadiusTooShortForItsEndPointsIsAnErrorOfItsLine) {
  const std::string error = test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, "G0 X0\nG2 X10 Y0 R4.9"); });
  EXPECT_EQ(error, "Error in line 2: the arc's radius is shorter than half the distance between its end points.");
  EXPECT_EQ(test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, "G1 X1e\nG0 X999999999999"); }),
            "Error in line 2: the coordinates are out of range.");
}

TEST_F(GCodeReader, ArcsAreFlattenedOneDegreeApartAndEndExactlyAtTheirTarget) {
  // A full circle: the start, 359 points and the end, which is the start again.
  auto runs = Runs("G2 X0 Y0 I5 J0");
  ASSERT_EQ(runs.size(), 1u);
  auto points = runs[0].Points;
  ASSERT_EQ(points.size(), 361u);
  EXPECT_EQ(points.back().X, 0);
  EXPECT_EQ(points.back().Y, 0);
  EXPECT_GT(points[1].Y, 0) << "clockwise from the left of the centre goes up";
  for (const PlugInPoint& point : points) EXPECT_NEAR(std::hypot(point.X - 5, point.Y), 5, 1e-9);
  for (std::size_t i = 1; i < points.size(); ++i)
    EXPECT_NEAR(std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y), 5 * M_PI / 180, 1e-5) << i;

  // A quarter turn: 90 steps, no point twice at its end.
  points = Runs("G0 X10\nG3 X0 Y10 I-10 J0 F100\nG0 X0")[0].Points;
  ASSERT_EQ(points.size(), 91u);
  EXPECT_NEAR(points[45].X, 10 * std::cos(M_PI / 4), 1e-9);

  // A helix keeps its Z: halfway down at half the turn, and the position after it is its target, so an
  // incremental program does not drift.
  points = Runs("G91\nG1 Z-1\nG3 X0 Y0 I5 J0 Z-2\nG1 X0.1")[0].Points;
  ASSERT_EQ(points.size(), 363u);
  EXPECT_NEAR(points[181].Z, -2, 1e-9);
  EXPECT_EQ(points[361].Z, -3);
  EXPECT_EQ(points.back().X, 0.1);
  EXPECT_EQ(points.back().Z, -3);
  EXPECT_EQ(reader.Position, (TGCodePoint{0.1, 0, -3}));
}

TEST_F(GCodeReader, ArcsOutsideTheXYPlaneBecomeTheirProjection) {
  for (const char* program : {"G18 G2 X10 Z0 I5 K0", "G19 G3 Y10 Z0 J5 K0 R5"}) {
    const auto runs = Runs(program);
    ASSERT_EQ(runs.size(), 1u) << program;
    EXPECT_EQ(runs[0].Points.size(), 2u) << program;
  }
}

class TRecordingCanvas : public IPreviewCanvas {
 public:
  void Polyline(std::span<const TScreenPoint> points, bool rapid) override {
    lines.emplace_back(points.begin(), points.end());
    rapids.push_back(rapid);
  }
  std::vector<std::vector<TScreenPoint>> lines;
  std::vector<bool> rapids;
};

// Pixels, each within one of the expected: a truncated product may land on either side of a whole number.
void ExpectPixels(const std::vector<TScreenPoint>& actual, const std::vector<TScreenPoint>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, 1) << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1) << i;
  }
}

TEST_F(GCodeReader, ThePreviewDrawsTheIsometricViewScaledToItsWidth) {
  Load("G0 X10 Y0\nG1 X10 Y10\nG1 X0 Y10");
  // Projected: (0,0) → (0,0); (10,0) → (−8.66,−5); (10,10) → (0,−10); (0,10) → (8.66,−5).
  EXPECT_NEAR(reader.ViewMinX, -8.660254, 1e-6);
  EXPECT_NEAR(reader.ViewMaxX, 8.660254, 1e-6);
  EXPECT_EQ(reader.ViewMinY, -10);
  EXPECT_EQ(reader.ViewMaxY, 0);
  TRecordingCanvas canvas;
  reader.Draw(canvas, 200);
  // 200 pixels for the width of 17.32: 11.547 pixels per unit.
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_TRUE(canvas.rapids[0]);
  ExpectPixels(canvas.lines[0], {{100, 0}, {0, 57}});
  EXPECT_FALSE(canvas.rapids[1]);
  ExpectPixels(canvas.lines[1], {{0, 57}, {100, 115}, {200, 57}});

  // A path that projects onto one point, and no path at all, draw nothing.
  for (const char* program : {"G1 X0 Y0 Z0", "M2", "G1 X1e"}) {
    Load(program);
    TRecordingCanvas empty;
    reader.Draw(empty, 200);
    EXPECT_TRUE(empty.lines.empty()) << program;
  }
}

// The pixels of a run's points in a preview `width` pixels wide, a point on the pixel of the one before
// left out, as the preview draws them.
std::vector<TScreenPoint> PreviewPixels(const CGCodeReader& reader, const std::vector<PlugInPoint>& points, int width) {
  const double scale = width / std::max(reader.ViewMaxX - reader.ViewMinX, reader.ViewMaxY - reader.ViewMinY);
  std::vector<TScreenPoint> pixels;
  for (const PlugInPoint& point : points) {
    const auto [px, py] = Project({point.X, point.Y, point.Z});
    const TScreenPoint pixel{static_cast<int>(scale * (px - reader.ViewMinX)), static_cast<int>(scale * (reader.ViewMaxY - py))};
    if (pixels.empty() || !(pixel == pixels.back())) pixels.push_back(pixel);
  }
  return pixels;
}

TEST_F(GCodeReader, InIncrementalModeThePreviewFollowsTheImportedPath) {
  Load("G91\nG0 X5 Y5\nG1 X10\nG3 X-5 Y5 R5\nG1 Y-5");
  const auto runs = BuildRuns(reader);
  TRecordingCanvas canvas;
  reader.Draw(canvas, 500);
  ASSERT_EQ(canvas.lines.size(), 2u);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(canvas.lines[1], PreviewPixels(reader, runs[0].Points, 500));
}

// The end of an arc given by its centre must lie on the circle through its start, within rounding in
// the program: 0.003 inch in the unit in force (0.0762 under G21 and without a unit word), or a
// thousandth of the larger radius. Within it, the arc widens or narrows from the start's radius to the
// end's as it turns, ends exactly at its end point, and every pass follows it.
TEST_F(GCodeReader, ACentreArcMustEndOnItsCircle) {
  const struct {
    const char* program;
    const char* error;  // "no error": imported, about this centre from the start's radius, ending at (endX, endY)
    double centreX = 0, centreY = 0, radius = 0, endX = 0, endY = 0;
  } cases[] = {
      {"G0 X10 Y0\nG2 X0 Y5 I-10 J0", "Error in line 2: the arc's end point is not on its circle (the radius is 10 "
                                      "at the start and 5 at the end)."},
      {"G21\nG0 X0 Y0\nG3 X27.4 Y0 I17.54 J0", "Error in line 3: the arc's end point is not on its circle (the "
                                               "radius is 17.54 at the start and 9.86 at the end)."},
      // I and J rounded to three decimals of an inch: the radii are 0.0014 inch (0.036 mm) apart.
      {"G20\nG0 X0 Y0\nG2 X2.001 Y2.001 I1.001 J1.001", "no error", 1.001, 1.001, 1.001 * M_SQRT2, 2.001, 2.001},
      {"G20\nG0 X0 Y0\nG2 X2.0029 Y0 I1 J0", "no error", 1, 0, 1, 2.0029, 0},
      {"G20\nG0 X0 Y0\nG2 X2.0032 Y0 I1 J0", "Error in line 3: the arc's end point is not on its circle (the radius "
                                              "is 1 at the start and 1.0032 at the end)."},
      {"G20\nG0 X0 Y0\nG2 X1.9968 Y0 I1 J0", "Error in line 3: the arc's end point is not on its circle (the radius "
                                              "is 1 at the start and 0.9968 at the end)."},
      {"G21\nG0 X0 Y0\nG2 X2.0032 Y0 I1 J0", "no error", 1, 0, 1, 2.0032, 0},
      {"G21\nG0 X0 Y0\nG2 X2.075 Y0 I1 J0", "no error", 1, 0, 1, 2.075, 0},
      {"G21\nG0 X0 Y0\nG2 X2.078 Y0 I1 J0", "Error in line 3: the arc's end point is not on its circle (the radius "
                                             "is 1 at the start and 1.078 at the end)."},
      {"G0 X0 Y0\nG2 X2.075 Y0 I1 J0", "no error", 1, 0, 1, 2.075, 0},
      {"G0 X0 Y0\nG2 X2.078 Y0 I1 J0", "Error in line 2: the arc's end point is not on its circle (the radius is 1 "
                                       "at the start and 1.078 at the end)."},
      // Large arcs: a thousandth of the radius (R 500 mm, 0.5 mm; R 5 inches, 0.005 inch).
      {"G21\nG0 X0 Y0\nG3 X1000.2 Y0 I500 J0", "no error", 500, 0, 500, 1000.2, 0},
      {"G21\nG0 X0 Y0\nG3 X999.55 Y0 I500 J0", "no error", 500, 0, 500, 999.55, 0},
      {"G21\nG0 X0 Y0\nG3 X1000.6 Y0 I500 J0", "Error in line 3: the arc's end point is not on its circle (the "
                                                "radius is 500 at the start and 500.6 at the end)."},
      {"G20\nG0 X0 Y0\nG2 X10.005 Y0 I5 J0", "no error", 5, 0, 5, 10.005, 0},
      {"G20\nG0 X0 Y0\nG2 X10.0052 Y0 I5 J0", "Error in line 3: the arc's end point is not on its circle (the "
                                               "radius is 5 at the start and 5.0052 at the end)."},
      // The unit in force at the arc counts, in every pass, not the program's last unit word.
      {"G0 X0 Y0\nG2 X2.075 Y0 I1 J0\nG20", "no error", 1, 0, 1, 2.075, 0},
      {"G91\nG0 X10 Y10\nG3 X-20.05 Y0 I-10 J0", "no error", 0, 10, 10, -10.05, 10},
      // After a canned cycle the start is not known: the arc is drawn from where the reader stands when
      // it reaches its end from there within the tolerance.
      {"G0 X0 Y0\nG81 X10 Y10 Z-1 R1\nG80\nG2 X20.07 Y0 I10 J0", "no error", 10, 0, 10, 20.07, 0},
  };
  for (const auto& c : cases) {
    const std::string error = test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, c.program); });
    EXPECT_EQ(error, c.error) << c.program;
    if (error != "no error") continue;
    const auto runs = BuildRuns(reader);
    ASSERT_EQ(runs.size(), 1u) << c.program;
    const auto& points = runs[0].Points;
    ASSERT_GT(points.size(), 90u) << c.program;
    const auto radiusOf = [&](const PlugInPoint& point) { return std::hypot(point.X - c.centreX, point.Y - c.centreY); };
    const double endRadius = std::hypot(c.endX - c.centreX, c.endY - c.centreY);
    EXPECT_NEAR(radiusOf(points[0]), c.radius, 1e-9) << c.program;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double step = endRadius > c.radius ? radiusOf(points[i]) - radiusOf(points[i - 1])
                                               : radiusOf(points[i - 1]) - radiusOf(points[i]);
      EXPECT_GE(step, -1e-9) << c.program << ": the radius moves towards the end's, point " << i;
    }
    EXPECT_EQ(points.back().X, c.endX) << c.program;
    EXPECT_EQ(points.back().Y, c.endY) << c.program;
    TRecordingCanvas canvas;
    reader.Draw(canvas, 200);
    ASSERT_FALSE(canvas.lines.empty()) << c.program;
    EXPECT_EQ(canvas.lines.back(), PreviewPixels(reader, points, 200)) << c.program << ": the preview draws the arc";
  }
}

// A word whose value the reader drops never decides a line's fate, and an arc is refused for its own
// fault only: after a skipped line that may have moved the tool on an axis the arc ends on absolutely,
// its start is not known; it is drawn from where the reader stands, not checked, and the caption says so.
// The check applies again once a statement places the tool on those axes.
TEST_F(GCodeReader, ArcsAreRefusedForTheirOwnFaultsOnly) {
  const struct {
    const char* program;
    const char* statements;  // nullptr: not compared
    const char* outcome;     // the error, or the preview's caption and note
  } cases[] = {
      {"#1=10\nG20 G0 X0 Y0\nG1 X1 Y0 F#1\nG3 X3 Y0 I1 J0\nM2", "G20 | G0 X0 Y0 | G1 X1 Y0 | G3 I1 J0 X3 Y0 | M2",
       "Preview - 1 line skipped (line 1); "},
      {"G81 X10 Y10 Z-1 R1\nG80\nG2 X30 Y10 I10 J0", "G2 I10 J0 X30 Y10",
       "Preview - 2 lines skipped (the first is line 1); 1 arc has an unknown start from which it cannot reach its "
       "end (line 3): it is not drawn, and the path goes on from its end."},
      {"G43 H1.0 G20", "G20", "Preview - 1 line skipped (line 1); "},
      {"G1 X2 S1000.0", "G1 X2", "Preview; "},
      {"G1 X2 F[#1/3]\nG41 D2.0 G1 X3 F#<feed>", "G1 X2 | G1 X3", "Preview - 1 line skipped (line 2); "},
      // A parameter in an axis word skips its line: the tool's place on that axis is not known.
      {"G0 X0 Y0\nG1 X#1 Y-1\nG3 X3 I1 J0\nG2 Y5 R0.5", nullptr,
       "Preview - 1 line skipped (line 2); 2 arcs have an unknown start from which they cannot reach their end (the "
       "first is line 3): they are not drawn, and the path goes on from their ends."},
      // Until an absolute move, G28, G30 or G92 places the tool again; distances keep the arc's geometry.
      {"G0 X0 Y0\nG1 X#1\nG0 X0\nG2 X3 Y0 I1 J0", nullptr,
       "Error in line 4: the arc's end point is not on its circle (the radius is 1 at the start and 2 at the end)."},
      {"G0 X0 Y0\nG1 X#1\nG91 G2 X3 Y0 I1 J0", nullptr,
       "Error in line 3: the arc's end point is not on its circle (the radius is 1 at the start and 2 at the end)."},
      {"G1 X#1 Y#2\nG0 X0\nG2 X3 I1 J0", nullptr,
       "Error in line 3: the arc's end point is not on its circle (the radius is 1 at the start and 2 at the end)."},
      {"G1 X#1\nG92 X0\nG2 X3 Y0 I1 J0", nullptr,
       "Error in line 3: the arc's end point is not on its circle (the radius is 1 at the start and 2 at the end)."},
      {"G1 X#1\nG92 X0\nG1 X0\nG92.1\nG2 X3 Y0 I1 J0", nullptr,
       "Preview - 1 line skipped (line 1); 1 arc has an unknown start from which it cannot reach its end (line 5): it "
       "is not drawn, and the path goes on from its end."},
      {"G1 X#1\nG28 X0\nG2 X5 Y0 R1", nullptr,
       "Error in line 3: the arc's radius is shorter than half the distance between its end points."},
      {"G1 X#1\nG2 X5 Y0 R1", nullptr,
       "Preview - 1 line skipped (line 1); 1 arc has an unknown start from which it cannot reach its end (line 2): it "
       "is not drawn, and the path goes on from its end."},
      {"G1 X#1\nG2 X5 Y0 R2.5", nullptr,
       "Preview - 1 line skipped (line 1); 1 arc has an unknown start (line 2): it is drawn from where the path "
       "before it ends."},
      // Lines that cannot have moved the tool leave its place known.
      {"G0 X0 Y0\nM8\n#<x>=5\nO100 IF [#<x> GT 0]\nG43 Z5 H1\nG2 X3 Y0 I1 J0", nullptr,
       "Error in line 6: the arc's end point is not on its circle (the radius is 1 at the start and 2 at the end)."},
  };
  for (const auto& c : cases) {
    const std::string outcome = Outcome(c.program, c.statements, [&] {
      for (const TRun& run : BuildRuns(reader))
        for (const PlugInPoint& point : run.Points)
          EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y)) << c.program;
    });
    EXPECT_EQ(outcome, c.outcome) << c.program;
  }
}

// No arc is drawn wrong without a word after a word the reader drops or a line it skips. A maths function
// in a dropped word is passed over whole; a word without its number skips its line; a subroutine's
// definition does not run where it is written, and a call of it, like the end of a loop's body or of a
// branch, leaves the tool's place unknown; an arc from an unknown start that cannot reach its end from
// where the path before it ends is not drawn, and the note says so.
TEST_F(GCodeReader, NoArcIsDrawnWrongWithoutAWord) {
  const char* const reaches = "the radius is 1 at the start and 2 at the end).";
  const struct {
    const char* program;
    const char* statements;  // nullptr: not compared
    std::string outcome;     // the error, or the preview's caption and note
    int points = -1;         // of all runs; -1: not compared
    std::vector<TXY> through{};  // points the imported path passes
  } cases[] = {
      // A maths function without brackets in a dropped word.
      {"G21 G90 G0 X0 Y0\nG1 X0 Y0 F100\nG2 X0 Y10 I5 J5 FSIN[90]\nM2",
       "G21 | G90 | G0 X0 Y0 | G1 X0 Y0 | G2 I5 J5 X0 Y10 | M2", "Preview; ", -1, {{5 - std::sqrt(50.0), 5}}},
      {"G21 G90 G0 X0 Y0\nG1 X1\nG2 X1 Y0 I5 J0 F SIN[90]\nM2", "G21 | G90 | G0 X0 Y0 | G1 X1 | G2 I5 J0 X1 Y0 | M2",
       "Preview; ", 362, {{11, 0}, {6, 5}}},
      // A letter without its number skips its line; it is never read as 0.
      {"G0 X0 Y0\nG1 X\nG1 Y5", "G0 X0 Y0 | G1 Y5", "Preview - 1 line skipped (line 2); "},
      {"G0 X5\nG X10\nG1 Y1", "G0 X5 | G1 Y1", "Preview - 1 line skipped (line 2); "},
      {"G1 X. Y1\nG1 X- Y2\nT\nT3 M6 F\nG2 X0 Y10 I J5", "", "Preview - 5 lines skipped (the first is line 1); "},
      {"G21 G0 X0 Y0\nG1 X1\nG2 X1 Y0 I5 J0 F SINE[90]\nG2 X3 Y0 I1 J0", "G21 | G0 X0 Y0 | G1 X1 | G2 I1 J0 X3 Y0",
       "Preview - 1 line skipped (line 3); 1 arc has an unknown start (line 4): it is drawn from where the path "
       "before it ends."},
      // A canned cycle leaves the start unknown: the arc cannot reach its end from (0, 0) and is not drawn.
      {"G21 G90 G0 X0 Y0 Z5\nG81 X100 Y100 Z-1 R1 F100\nG81 X120 Y100\nG80\nG2 X140 Y100 I10 J0\nM2", nullptr,
       "Preview - 3 lines skipped (the first is line 2); 1 arc has an unknown start from which it cannot reach its "
       "end (line 5): it is not drawn, and the path goes on from its end.", 0},
      {"G0 X0 Y0\nG81 X10 Y10 Z-1 R1\nG80\nG2 X20 I10 J0\nG2 Y30 I0 J10\nG2 X40 Y30 I10 J0", nullptr,
       "Preview - 2 lines skipped (the first is line 2); 1 arc has an unknown start (line 4): it is drawn from where "
       "the path before it ends. 1 arc has an unknown start from which it cannot reach its end (line 5): it is not "
       "drawn, and the path goes on from its end.", 362, {{10, 10}, {30, 40}}},
      // Subroutines: the definition is skipped, a call leaves the tool's place unknown.
      {"O100 sub\nG1 X50 Y50\nO100 endsub\nG21 G90 G0 X0 Y0 F100\nO100 call\nG2 X70 Y50 I10 J0\nM2",
       "G21 | G90 | G0 X0 Y0 | G2 I10 J0 X70 Y50 | M2",
       "Preview - 4 lines skipped (the first is line 1); 1 arc has an unknown start from which it cannot reach its "
       "end (line 6): it is not drawn, and the path goes on from its end.", 0},
      {"G21 G90 G0 X0 Y0 F100\no<corner> call [5]\nG2 X70 Y50 I10 J0\nM2", nullptr,
       "Preview - 1 line skipped (line 2); 1 arc has an unknown start from which it cannot reach its end (line 3): it "
       "is not drawn, and the path goes on from its end.", 0},
      {"G0 X0 Y0\nG1 X5 Y0 M98 P100\nG2 X70 Y50 I10 J0", nullptr,
       "Preview - 1 line skipped (line 2); 1 arc has an unknown start from which it cannot reach its end (line 3): it "
       "is not drawn, and the path goes on from its end.", 2},
      {"O100 sub\nG1 X50 Y50\nO100 endsub\nG21 G90 G0 X0 Y0 F100\nO100 call\nG91 G2 X20 Y0 I10 J0\nM2", nullptr,
       "Preview - 4 lines skipped (the first is line 1); 1 arc has an unknown start (line 6): it is drawn from where "
       "the path before it ends.", 181, {{10, 10}}},
      {"O100 sub\nG1 X50 Y50\nO100 endsub\nG0 X0 Y0\nO100 call\nG2 X70 Y50 I10 J0\nG0 X50 Y50\nO100 call\n"
       "G2 X70 Y50 I10 J0\nG0 X60 Y50\nG2 X80 Y50 I10 J0\nM2", nullptr,
       "Preview - 5 lines skipped (the first is line 1); 1 arc has an unknown start (line 9): it is drawn from where "
       "the path before it ends. 1 arc has an unknown start from which it cannot reach its end (line 6): it is not "
       "drawn, and the path goes on from its end.", 362, {{60, 60}, {70, 60}}},
      {"O100 sub\nG1 X50 Y50\nO100 endsub\nO100 call\nG0 X0 Y0\nG2 X70 Y50 I10 J0", nullptr,
       "Error in line 6: the arc's end point is not on its circle (the radius is 10 at the start and 78.1025 at the "
       "end)."},
      {"O1 sub\nM2\nG1 X9\nO1 endsub\nG1 X5\nM2\nG1 X7", "G1 X5 | M2",
       "Preview - 4 lines skipped (the first is line 1); "},
      {"o<Part 1> sub\n\n(cut)\nG1 X9\nO<PART1> endsub\nO0100 sub\nO1 endsub\nG1 X8\nO100 endsub\nG1 X5", "G1 X5",
       "Preview - 7 lines skipped (the first is line 1); "},
      {"G1 X1\nO100 call\nX5", "G1 X1", "Preview - 2 lines skipped (the first is line 2); "},
      // The end of a loop's body leaves the tool's place unknown: the body may have run any number of times.
      {"G0 X0 Y0 F1\nO1 repeat [3]\nG91 G1 X10\nO1 endrepeat\nG90 G2 X40 Y0 I5 J0\nM2",
       "G0 X0 Y0 | G91 | G1 X10 | G90 | G2 I5 J0 X40 Y0 | M2",
       "Preview - 2 lines skipped (the first is line 2); 1 arc has an unknown start from which it cannot reach its "
       "end (line 5): it is not drawn, and the path goes on from its end.", 2},
      // The letters of maths functions are no words: X stays known.
      {"G0 X0 Y0\n#1=EXP[1]\n#2 = ATAN[#<x>]/[2] + EXISTS[#<y>]\nG2 X3 Y0 I1 J0", nullptr,
       std::string("Error in line 4: the arc's end point is not on its circle (") + reaches},
      // A carriage return after each line feed: the line named is the line of the fault.
      {"G0 X5\n\rG1 Y0\n\rG1 Y0\n\rG2 X7 Y0 I5 J0\n\rM2\n\r", nullptr,
       "Error in line 4: the arc's end point is not on its circle (the radius is 5 at the start and 3 at the end)."},
  };
  for (const auto& c : cases) {
    const std::string outcome = Outcome(c.program, c.statements, [&] {
      const auto runs = BuildRuns(reader);
      int points = 0;
      for (const TRun& run : runs) points += static_cast<int>(run.Points.size());
      if (c.points >= 0) {
        EXPECT_EQ(points, c.points) << c.program;
      }
      for (const TXY& p : c.through) {
        double nearest = INFINITY;
        for (const TRun& run : runs) nearest = std::min(nearest, DistanceToPolyline(run.Points, p));
        EXPECT_LT(nearest, 1e-3) << c.program << ": through " << p.X << ", " << p.Y;
      }
    });
    EXPECT_EQ(outcome, c.outcome) << c.program;
  }
}

// A maths function in the value of a dropped word (F, S, D) is passed over whole, its letters taken for
// no word; a dropped word without a value, or with a function the reader does not know, skips its line.
TEST_F(GCodeReader, MathsFunctionsInDroppedWordsArePassedOverWhole) {
  for (const char* word : {"FCOS[0]", "F SQRT[10000]", "FLN[10]", "FABS[-100]", "FATAN[1]/[1]", "F ATAN [1] / [2]",
                           "FEXP[1]", "FROUND[[#1 + 2] * 3]", "S SIN[90]", "SSQRT[10000]", "S ABS[-12000]",
                           "D ATAN[#1]/[#2]", "DEXP[0]", "FSIN[90] S COS[0] D ABS[1]", "F#<_x>", "FACOS[0]",
                           "FFUP[1.5]"}) {
    const std::string program = std::string("G0 X0 Y0\nG2 X0 Y10 I5 J5 ") + word + "\nG1 X1";
    Load(program);
    EXPECT_EQ(StatementText(reader), "G0 X0 Y0 | G2 I5 J5 X0 Y10 | G1 X1") << word;
    EXPECT_EQ(reader.SkippedLines, 0) << word;
  }
  for (const char* word : {"F", "F-", "F#", "F.", "FSINE[90]", "FATAN", "S", "D", "SSIN", "FSIN[90]/[2]"}) {
    const std::string program = std::string("G0 X0 Y0\nG2 X0 Y10 I5 J5 ") + word + "\nG1 X1";
    Load(program);
    EXPECT_EQ(StatementText(reader), "G0 X0 Y0 | G1 X1") << word;
    EXPECT_EQ(reader.SkippedLines, 1) << word;
  }
}

// Without I, J or R there is no circle to cut; a single missing I or J counts as 0.
TEST_F(GCodeReader, AnArcWithoutCentreOrRadiusIsAnErrorOfItsLine) {
  const struct {
    const char* program;
    const char* error;
  } cases[] = {
      {"G2 X0 Y20", "Error in line 1: the arc gives neither its centre (I, J) nor its radius (R)."},
      {"G0 X5\nG3 X0 Y20 F100", "Error in line 2: the arc gives neither its centre (I, J) nor its radius (R)."},
      {"G0 X1\nG2 X3 I1\nX1", "Error in line 3: the arc gives neither its centre (I, J) nor its radius (R)."},
      {"G2 X2 I1", "no error"},
      {"G0 X1\nG2 X0 Y1 J1", "no error"},
      {"G0 X1\nG3 X0 Y1 R1", "no error"},
      {"G18 G2 X10 Z0", "no error"},  // outside the XY plane an arc is the line to its end
  };
  for (const auto& c : cases)
    EXPECT_EQ(test_support::ErrorOf<EGCodeError>([&] { LoadProgram(reader, c.program); }), c.error) << c.program;
}

// The segments of recorded polylines, rapid ones marked, in the order drawn.
using TSegment = std::tuple<int, int, int, int, bool>;
std::vector<TSegment> Segments(const TRecordingCanvas& canvas) {
  std::vector<TSegment> segments;
  for (std::size_t i = 0; i < canvas.lines.size(); ++i)
    for (std::size_t j = 1; j < canvas.lines[i].size(); ++j) {
      const TScreenPoint a = canvas.lines[i][j - 1], b = canvas.lines[i][j];
      segments.emplace_back(a.X, a.Y, b.X, b.Y, canvas.rapids[i]);
    }
  return segments;
}

// The preview's path keeps nothing but the strokes still to draw: whatever the moves, the canvas gets
// each stretch between two pixels once, in polylines of bounded length that join where the path does.
TEST(PreviewPath, EachStretchIsDrawnOnceInPiecesOfBoundedLength) {
  // A path of moves and rapids (r) that revisits itself, stays on pixels and jumps far out of the area.
  const struct {
    const char* name;
    std::vector<std::pair<TScreenPoint, bool>> moves;  // to, rapid
  } cases[] = {
      {"a square twice round, the second time over the same pixels",
       {{{10, 0}, false}, {{10, 10}, false}, {{0, 10}, false}, {{0, 0}, false},
        {{10, 0}, false}, {{10, 10}, false}, {{0, 10}, false}, {{0, 0}, false}, {{5, 5}, false}}},
      {"moves that stay on their pixel add nothing", {{{0, 0}, false}, {{3, 0}, false}, {{3, 0}, false}, {{3, 4}, false}}},
      {"the same rapid twice, and back", {{{7, 7}, true}, {{0, 0}, true}, {{7, 7}, true}, {{0, 0}, true}, {{1, 1}, false}}},
      {"far away and back", {{{1000000, -1000000}, false}, {{0, 0}, false}, {{1000000, -1000000}, false}, {{2, 2}, false}}},
  };
  for (const auto& c : cases) {
    TRecordingCanvas canvas;
    TPreviewPath path(canvas);
    path.MoveTo({0, 0});
    std::vector<TSegment> expected;
    TScreenPoint at{0, 0};
    for (const auto& [to, rapid] : c.moves) {
      if (rapid)
        path.Rapid(to);
      else
        path.Feed(to);
      const TSegment segment{at.X, at.Y, to.X, to.Y, rapid};
      // A stretch beyond the reach of the record of drawn stretches is drawn each time.
      const bool far = std::abs(at.X) > 10000 || std::abs(to.X) > 10000;
      if (!(to == at) && (far || std::find(expected.begin(), expected.end(), segment) == expected.end()))
        expected.push_back(segment);
      at = to;
    }
    path.Finish();
    EXPECT_EQ(Segments(canvas), expected) << c.name;
  }

  // A long stroke arrives in pieces, each starting where the one before ended.
  TRecordingCanvas canvas;
  TPreviewPath path(canvas);
  path.MoveTo({0, 0});
  const int points = 3 * static_cast<int>(TPreviewPath::PieceLength);
  for (int i = 1; i <= points; ++i) path.Feed({i % 300, i / 300});
  path.Finish();
  ASSERT_GE(canvas.lines.size(), 3u);
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < canvas.lines.size(); ++i) {
    EXPECT_LE(canvas.lines[i].size(), TPreviewPath::PieceLength) << i;
    if (i > 0) {
      EXPECT_EQ(canvas.lines[i].front(), canvas.lines[i - 1].back()) << i;
    }
    drawn += canvas.lines[i].size() - 1;
  }
  EXPECT_EQ(drawn, static_cast<std::size_t>(points));
}

// An arc the program cuts over and over from the same place is drawn once (skipped whole, or its
// stretches found drawn already: the picture is the same); a different arc still is.
TEST_F(GCodeReader, ThePreviewDrawsARepeatedArcOnce) {
  std::string program = "G21 G90\nG0 X0 Y0\nG1 F1\n";
  for (int i = 0; i < 1000; ++i) program += "G2I1\n";
  program += "G2I2\n";
  Load(program);
  TRecordingCanvas canvas;
  reader.Draw(canvas, 384);
  const std::vector<TSegment> segments = Segments(canvas);
  // Two circles of 360 points each, as pixels; fewer where neighbouring points share one.
  EXPECT_GT(segments.size(), 300u);
  EXPECT_LE(segments.size(), 720u);
  EXPECT_EQ(std::set<TSegment>(segments.begin(), segments.end()).size(), segments.size());

  // The same as drawing the program of one circle each.
  Load("G21 G90\nG0 X0 Y0\nG1 F1\nG2I1\nG2I2\n");
  TRecordingCanvas single;
  reader.Draw(single, 384);
  const std::vector<TSegment> once = Segments(single);
  EXPECT_EQ(std::set<TSegment>(segments.begin(), segments.end()), std::set<TSegment>(once.begin(), once.end()));
}

// Reading and each pass hand control to the reader's pacer as they go.
TEST_F(GCodeReader, ReadingAndEveryPassHandControlToThePacer) {
  int handOvers = 0;
  reader.Pacer = TEventPacer([&handOvers] { ++handOvers; }, std::chrono::nanoseconds(0));
  std::string program = "G21\n";
  for (int i = 0; i < 100; ++i) program += "G0 X" + std::to_string(i) + " Y0\nG1 X" + std::to_string(i) + " Y10\n";
  Load(program);
  EXPECT_GT(handOvers, 0) << "reading";
  handOvers = 0;
  TRecordingCanvas canvas;
  reader.Draw(canvas, 384);
  EXPECT_GT(handOvers, 0) << "the preview";
  handOvers = 0;
  EXPECT_EQ(BuildRuns(reader).size(), 100u);
  EXPECT_GT(handOvers, 0) << "the runs";
}

}  // namespace
}  // namespace strovex
