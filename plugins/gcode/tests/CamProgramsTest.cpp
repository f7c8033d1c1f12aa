// Programs in the styles that CAM post-processors write (line numbers, program numbers and tape marks,
// modal lines, "()" and ";" comments, inches, incremental moves, helices, full circles, tool changes in
// either order, words the reader does not take) imported as the plug-in imports them: every run must
// follow the path the program describes to 0.001 mm.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/gcode/GCodeImport.h"
#include "plugins/gcode/tests/GCodePathCheck.h"
#include "plugins/gcode/tests/GCodeTestSupport.h"

namespace strovex {
namespace {

using namespace gcode_test;

// The tolerance in millimetres; RunFollows divides it by the program's factor, so under inches it
// becomes 0.001 / 25.4, about 0.0000394 inch.
constexpr double ToleranceMm = 0.001;

// One run as the import should produce it: the tool the operator chose for it, and the path in
// program units with Y up.
struct TExpectedRun {
  int32_t Tool;
  TExpectedPath Path;
};

// Empty when the run matches, otherwise the differences joined by "; ". Points are divided by the
// factor and Y is negated, so under 25.4 an imported X of 12.7 is compared as 0.5.
std::string RunFollows(const TRun& run, const TExpectedRun& expected, double factor) {
  std::vector<TXYPoint> points;  // back in program units, Y up again
  for (const PlugInPoint& point : run.Points) points.emplace_back(point.X / factor, -point.Y / factor);
  std::string differs = PathFollows(points, expected.Path, ToleranceMm / factor);
  // A wrong tool is reported even when the path matches, so a run cut along the right path with
  // the wrong tool still fails.
  if (run.Tool != expected.Tool) differs += "; tool " + std::to_string(run.Tool) + " instead of " + std::to_string(expected.Tool);
  return differs;
}

// One program in a CAM style, with what importing it must give.
struct TCamProgram {
  const char* style;
  const char* text;
  TToolAssignmentMap choices;  // the operator's tools for the program's tool numbers
  double factor;               // millimetres per program unit, as the "Tools" dialog opens
  // How many lines the reader must skip. The Fanuc case's comment lists the six.
  int skippedLines;
  std::vector<TExpectedRun> runs;
};

// Lets gtest print the style's name for a case, instead of the struct's bytes.
void PrintTo(const TCamProgram& program, std::ostream* out) { *out << program.style; }

class CamPrograms : public ::testing::TestWithParam<TCamProgram> {};

// Imports as the plug-in does. Load, check the skipped lines and the unit the dialog opens with,
// apply the operator's tool choices, build the runs, then compare each run in order.
TEST_P(CamPrograms, ImportAlongTheProgrammedPath) {
  const TCamProgram& program = GetParam();
  TGCodeImport import;
  ASSERT_TRUE(LoadProgram(import, program.text));
  EXPECT_EQ(import.Reader.SkippedLines, program.skippedLines);
  EXPECT_EQ(import.UnitPreset().Factor, program.factor);
  // Each program tool number must already have a row, registered while the program loaded.
  // Assigning then replaces the dialog's choice with the case's tool.
  for (const auto& [key, tool] : program.choices) {
    ASSERT_TRUE(import.ToolAssignmentMap.contains(key)) << "no dialog row for tool " << key;
    import.ToolAssignmentMap[key] = tool;
  }
  // Imports with the same factor that the line above checked, so the points arrive in millimetres.
  std::vector<TRun> runs = ImportRuns(import, import.UnitPreset().Factor);
  // Runs with no points are dropped, so the expected list names only runs that cut.
  std::erase_if(runs, [](const TRun& run) { return run.Points.empty(); });
  // Asserted, so that the indexed loop below stays within both vectors.
  ASSERT_EQ(runs.size(), program.runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(RunFollows(runs[i], program.runs[i], program.factor), "") << "run " << i;
}

// Short names for the arc directions used in the tables below.
constexpr auto CW = TPiece::Clockwise;
constexpr auto CCW = TPiece::CounterClockwise;

// Each expected run is written as the tool, the start X and Y, and the pieces. An arc gives its
// end, then its centre.
INSTANTIATE_TEST_SUITE_P(
    Styles, CamPrograms,
    ::testing::Values(
        TCamProgram{"Fanuc", R"(%
O1001 (POCKET WALL)
(T1 D=6. CR=0. - FLAT END MILL)
N10 G90 G94 G17
N15 G21
N20 G53 G0 Z0.
(2D CONTOUR1)
N25 T1 M6
N30 S8000 M3
N35 G54
N40 M8
N45 G0 X-5. Y0.
N50 G43 Z15. H1
N55 Z5.
N60 G1 Z-2. F300.
N65 X0. F600.
N70 Y40.
N75 G2 X10. Y50. I10. J0.
N80 G1 X40.
N85 G2 X50. Y40. I0. J-10.
N90 G1 Y0.
N95 X-5.
N100 G0 Z15.
N105 M9
N110 G53 G0 Z0.
N115 M30
%
)",
                    {{1, 7}},
                    1.0,
                    6,  // O1001, G94, M8, G43 … H1, the Z5. after it, M9
                    {{7, -5, 0,
                      {LineTo(0, 0), LineTo(0, 40), ArcTo(CW, 10, 50, 10, 40), LineTo(40, 50),
                       ArcTo(CW, 50, 40, 40, 40), LineTo(50, 0), LineTo(-5, 0)}}}},
        TCamProgram{"Mach3 in inches", R"((Mach3 style, inch)
G20 G90 G40
G0 Z0.25
T2 M6
S18000 M3
G0 X0.5 Y0.5
G1 Z-0.0625 F15
X1.5
Y1.0
G3 X1.0 Y1.5 R0.5
G1 X0.5
Y0.5
G0 Z0.25
M5
M30
)",
                    {{2, 4}},
                    25.4,
                    1,  // G40
                    {{4, 0.5, 0.5,
                      {LineTo(1.5, 0.5), LineTo(1.5, 1.0), ArcTo(CCW, 1.0, 1.5, 1.0, 1.0), LineTo(0.5, 1.5),
                       LineTo(0.5, 0.5)}}}},
        TCamProgram{"GRBL, incremental", "G21G91 ; incremental millimetres\n"
                                         "G0X10Y10\n"
                                         "G1Z-1F100\n"
                                         "G2X0Y0I5J0Z-1 ; a helical full circle\n"
                                         "G1X20\n"
                                         "G3X0Y0I-5J0\n"
                                         "G90G0Z5\n"
                                         "M2",
                    {{0, 3}},
                    1.0,
                    0,
                    {{3, 10, 10, {ArcTo(CW, 10, 10, 15, 10), LineTo(30, 10), ArcTo(CCW, 30, 10, 25, 10)}}}},
        TCamProgram{"tool changes and G92", R"(G21 G90 G17
T1
M6
G0 X0 Y0 Z5
G1 Z-1 F200
G1 X10 Y0
G0 Z5
M6 T2 (tool 2 written after its change)
G0 X20 Y0
G92 X0 Y0 (the current point becomes the origin)
G1 Z-1
G1 X5 Y5
G0 Z5
G92.1
M2
)",
                    {{1, 11}, {2, 12}},
                    1.0,
                    0,
                    {{11, 0, 0, {LineTo(10, 0)}}, {12, 20, 0, {LineTo(25, 5)}}}},
        TCamProgram{"Vectric", R"(T1
G17
G21
G0Z5.000
G0X0.000Y0.000S12000M3
G0X10.000Y10.000Z5.000
G1Z-1.000F300.0
G1X20.000Y10.000F1000.0
G3X25.000Y15.000I0.000J5.000
G1X25.000Y20.000
G0Z5.000
G0X0.000Y0.000
M02
)",
                    {{0, 9}},
                    1.0,
                    0,
                    {{9, 10, 10, {LineTo(20, 10), ArcTo(CCW, 25, 15, 20, 15), LineTo(25, 20)}}}}),
    [](const auto& info) {
      // The test name is the style with everything but letters and digits removed, because gtest
      // accepts only such names. For example, "GRBL, incremental" becomes "GRBLincremental".
      std::string name = info.param.style;
      // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
      std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
      return name;
    });

}  // namespace
}  // namespace strovex
