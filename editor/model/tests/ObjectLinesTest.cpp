/*
 * Checks the job-file lines and HPGL lines that polylines and drills generate: tool changes,
 * relative MoveXY moves, MoveZ plunges and lifts, Z steps, power and Aux commands, rounding of
 * positions, refusal of values beyond 32 bits, and GenerateCommands filling a command list box.
 * Objects are built in a shared document, and output is generated with the document's previous
 * object, because that neighbour decides whether a ChangeTool line appears and where the first
 * move starts. Page Y grows downwards while the output's Y points up, so a page Y of 120 on the
 * 140-point page comes out as 20.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// A document of 40 points per mm whose page is 140 points high, with power and Aux options off.
class ObjectLines : public ::testing::Test {
 protected:
  // Width is set too so the page is square; power is switched off here, so most expected outputs
  // carry no PowerXYZ lines.
  ObjectLines() {
    settings.cUsePower = false;
    doc.SetPageHeight(140);
    doc.SetPageWidth(140);
  }

  // The tool number doubles as the pen number; a depth and a Z offset of 1 mm each give 40 points
  // at 40 points per mm, so a plunge is 40 + 40 = 80.
  TGrPolyLine* Line(std::initializer_list<std::pair<TRealPoint, bool>> points, uint8_t tool = 1) {
    TGrPolyLine* line = doc.AppendPolyLine();
    for (const auto& [p, down] : points) line->AppendVertex(p.X, p.Y)->PenDown = down;
    line->ToolNumber = tool;
    line->PenNumber = tool;
    line->ToolDepth = 1;
    line->ZToolOffset = 1;
    return line;
  }

  std::vector<std::string> Texts(TGrObj& object) {
    TCommandLines lines;
    // Passing the previous object lets the output depend on the neighbour's tool and end point, as
    // in a real job.
    object.GenerateJobLines(doc.PreviousObject(&object), lines);
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.Text);
    return texts;
  }

  std::vector<std::string> Hpgl(TGrObj& object) {
    TCommandLines lines;
    object.GenerateHpglLines(doc.PreviousObject(&object), lines);
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.Text);
    return texts;
  }

  // Sum of the MoveZ parameters of an object's lines.
  static int ZSum(const std::vector<std::string>& texts) {
    // Adds up the parameters of lines starting with "MoveZ "; a balanced object sums to 0.
    int sum = 0;
    for (const auto& t : texts)
      if (t.rfind("MoveZ ", 0) == 0) sum += std::stoi(t.substr(6));
    return sum;
  }

  TEditorSettings settings;
  TPolyLines doc{settings};
};

using Lines = std::vector<std::string>;

TEST_F(ObjectLines, TravelThenCutPolyline) {
  TGrPolyLine* line = Line({{{20, 120}, false}, {{120, 120}, true}, {{120, 20}, true}});
  // Travel from the origin to (20, 140 - 120 = 20), plunge 80, then moves as differences: +100 in
  // X and +100 in Y, since page Y 120 to 20 is up by 100. HPGL instead gives absolute positions
  // after selecting pen 1.
  EXPECT_EQ(Texts(*line), (Lines{"ChangeTool 1", "MoveXY    20,    20", "MoveZ 80", "MoveXY   100,     0", "MoveXY     0,   100", "MoveZ -80"}));
  EXPECT_EQ(Hpgl(*line), (Lines{"SP1;", "PU    20,    20;", "PD   120,    20;", "PD   120,   120;"}));
}

TEST_F(ObjectLines, ZStepMovesTheApproachOnceAndPlungesByTheDepth) {
  TGrPolyLine* line = Line({{{20, 120}, false}, {{120, 120}, true}, {{120, 20}, true}});
  line->ZStep = 0.5;
  // The approach is the 40-point offset alone, then the ZStep line, then the 40-point depth; the
  // lift still returns the full 80.
  EXPECT_EQ(Texts(*line), (Lines{"ChangeTool 1", "MoveXY    20,    20", "MoveZ 40", "ZStep 0.5", "MoveZ 40", "MoveXY   100,     0", "MoveXY     0,   100", "MoveZ -80"}));
}

TEST_F(ObjectLines, EveryLiftReturnsWhatWentDown) {
  // Two cut runs, with and without a Z step, approach and depth that round badly apart and together.
  for (double zStep : {-1.0, 0.3}) {
    // A tall page keeps every vertex at Y 0 on the page, well inside the output range.
    TPolyLines local(settings);
    local.SetPageHeight(500);
    TGrPolyLine* line = local.AppendPolyLine();
    // Two cut runs, vertices 1 to 2 and 5 to 6, separated by travel.
    const bool pens[] = {false, true, true, false, false, true, true, false};
    for (int i = 0; i < 8; ++i) line->AppendVertex(i * 10, 0)->PenDown = pens[i];
    line->ToolDepth = 0.0125;      // 0.5 points
    line->ZToolOffset = 0.0375f;   // 1.5 points
    line->ZStep = zStep;
    TCommandLines out;
    line->GenerateJobLines(nullptr, out);
    std::vector<std::string> texts;
    int plunges = 0;
    for (const auto& l : out) {
      texts.push_back(l.Text);
      // A MoveZ whose parameter does not start with '-' is counted as a plunge.
      if (l.Text.rfind("MoveZ ", 0) == 0 && l.Text[6] != '-') ++plunges;
    }
    // Depth 0.5 and offset 1.5 points round badly on their own, yet every lift must undo exactly
    // what the plunges lowered.
    EXPECT_EQ(ZSum(texts), 0) << "ZStep " << zStep;
    EXPECT_GE(plunges, 2);
    if (zStep > 0) {
      // With a Z step, each of the two cut runs announces it once.
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "ZStep 0.3"), 2);
    }
  }
}

TEST_F(ObjectLines, ASingleVertexWithAZStepComesBackUp) {
  TGrPolyLine* line = Line({{{20, 120}, true}});
  line->ZStep = 0.5;
  // A single pen-down vertex with a Z step still lifts whatever it lowered.
  EXPECT_EQ(ZSum(Texts(*line)), 0);
}

TEST_F(ObjectLines, MovesAreDifferencesOfRoundedPointsSoHalfStepsReachTheEnd) {
  TGrPolyLine* line = doc.AppendPolyLine();
  // Vertices at 20, 20.5, ..., 25 with only the first pen up; rounding each half-step difference
  // on its own would drift, while differences of rounded positions add up to the end.
  for (int i = 0; i <= 10; ++i) line->AppendVertex(20 + 0.5 * i, 120)->PenDown = i > 0;
  TCommandLines out;
  line->GenerateJobLines(nullptr, out);
  int x = 0;
  // Only lines tied to a vertex are moves; characters 6 to 11 of "MoveXY" lines hold the padded X
  // field.
  for (const auto& l : out)
    if (l.Vertex) x += std::stoi(l.Text.substr(6, 6));
  EXPECT_EQ(x, 25);
}

// The file holds whole points: a position half way between two goes to the even one, in X and in Y
// (which points up), for a polyline and a drill, in the job file and in HPGL.
TEST_F(ObjectLines, PositionsRoundHalvesToTheEvenNeighbour) {
  const struct {
    double x, yUp;
    const char* numbers;
  } cases[] = {
      {2.5, 3.5, "    2,     4"},  {3.5, -2.5, "    4,    -2"}, {-2.5, 0.5, "   -2,     0"},
      {-3.5, 1.5, "   -4,     2"}, {2.6, -2.4, "    3,    -2"},
  };
  // Each case in a fresh document, so the line and the drill start from the origin; {2.6, -2.4}
  // checks ordinary rounding beside the halves.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numbers);
    TPolyLines local(settings);
    local.SetPageHeight(140);
    TGrPolyLine* line = local.AppendPolyLine();
    line->AppendVertex(c.x, 140 - c.yUp);
    line->ToolNumber = 1;
    TGrDrill* drill = local.AddDrill();
    drill->X = c.x;
    drill->Y = 140 - c.yUp;
    drill->ToolNumber = 1;
    TCommandLines lineJob, lineHpgl, drillJob;
    line->GenerateJobLines(nullptr, lineJob);
    line->GenerateHpglLines(nullptr, lineHpgl);
    drill->GenerateJobLines(nullptr, drillJob);  // from the origin, as the first object of a job
    // The lone vertex gives ChangeTool and one move and nothing else; the drill's output has four
    // lines, its position on the second.
    ASSERT_EQ(lineJob.size(), 2u);
    EXPECT_EQ(lineJob[1].Text, std::string("MoveXY ") + c.numbers);
    EXPECT_EQ(lineHpgl.back().Text, std::string("PU ") + c.numbers + ";");
    ASSERT_EQ(drillJob.size(), 4u);
    EXPECT_EQ(drillJob[1].Text, std::string("Drill ") + c.numbers);
  }
}

TEST_F(ObjectLines, AMoveTooLongForTheFileIsRefusedNotWrapped) {
  // The move from -2e9 to 2e9 is 4e9 points, beyond int32, and must throw instead of wrapping.
  TGrPolyLine* line = Line({{{-2000000000.0, 120}, false}, {{2000000000.0, 120}, true}});
  EXPECT_THROW(Texts(*line), std::range_error);
  TGrDrill* drill = doc.AddDrill();
  drill->X = -2000000000.0;
  // The drill starts from the end of the line before it, at 2e9, so its move to -2e9 is also 4e9
  // points.
  EXPECT_THROW(Texts(*drill), std::range_error);
}

TEST_F(ObjectLines, ADepthTooLargeForTheFileIsRefusedNotWrapped) {
  // The approach and the first plunge of a Z-step cut, each within range, sum beyond it.
  TGrPolyLine* line = Line({{{20, 120}, false}, {{120, 120}, true}});
  line->ZStep = 0.5;
  // Offset and depth of 1 mm are each 1.2e9 points here, which fit alone; together they make
  // 2.4e9, more than 2147483647.
  doc.PointsPerMm = 1200000000;
  EXPECT_THROW(Texts(*line), std::range_error);
}

TEST_F(ObjectLines, NeighboursWithOneToolChangeOnceAndLastTravelsNeedNoRetract) {
  Line({{{20, 120}, false}, {{30, 120}, true}});
  TGrPolyLine* second = Line({{{40, 120}, false}, {{50, 120}, true}, {{60, 120}, false}, {{70, 120}, false}});
  Lines texts = Texts(*second);
  // Same tool as the line before, so no ChangeTool; the first move starts from that line's end at
  // 30, and after the lift the final pen-up vertex travels without a second retract.
  EXPECT_EQ(texts, (Lines{"MoveXY    10,     0", "MoveZ 80", "MoveXY    10,     0", "MoveXY    10,     0", "MoveZ -80", "MoveXY    10,     0"}));
}

TEST_F(ObjectLines, AnEmptyPolylineDoesNotMoveTheStartOfTheNextObject) {
  Line({{{20, 120}, false}, {{30, 120}, true}});
  TGrPolyLine* empty = Line({}, 2);
  TGrPolyLine* next = Line({{{40, 120}, false}, {{50, 120}, true}}, 2);
  // The empty polyline only switches the tool to 2; the next one starts from the previous real end
  // at 30 and needs no ChangeTool of its own.
  EXPECT_EQ(Texts(*empty), (Lines{"ChangeTool 2"}));
  EXPECT_EQ(Texts(*next), (Lines{"MoveXY    10,     0", "MoveZ 80", "MoveXY    10,     0", "MoveZ -80"}));
  // The previous edit vertex passes over the empty polyline to the first line's end.
  EXPECT_EQ(next->GetPrevEditVertex(next->Vertex(0)).X, 30);
  TGrDrill* drill = doc.AddDrill();
  drill->X = 60;
  drill->Y = 120;
  drill->ToolNumber = 2;
  // Clearing the third object, already on tool 2, makes the drill's previous object empty, so the
  // drill also starts from 30: a move of 60 - 30 = 30 and 0 in Y.
  doc.Objects(2)->ToolNumber = 2;
  dynamic_cast<TGrPolyLine*>(doc.Objects(2))->ClearVertices();
  EXPECT_EQ(Texts(*drill)[0], "Drill    30,     0");
}

TEST_F(ObjectLines, PowerCommandsFollowTheMoveAndStayOnTheVertex) {
  // With power on, each move is preceded by PowerXYZ for the axes it moves: 1,1,0 for the diagonal
  // travel and 0,1,0 for the cut along Y. The lines before the plunge and the lift use a spaced
  // form.
  settings.cUsePower = true;
  TGrPolyLine* line = Line({{{20, 120}, false}, {{20, 100}, true}});
  Lines texts = Texts(*line);
  EXPECT_EQ(texts, (Lines{"ChangeTool 1", "PowerXYZ 1,1,0", "MoveXY    20,    20", "PowerXYZ 0, 0, 0", "MoveZ 80", "PowerXYZ 0,1,0",
                          "MoveXY     0,    20", "PowerXYZ 0, 0, 1", "MoveZ -80"}));
  // The cut vertex keeps its power command in its own list, and generating with power off takes it
  // away again.
  ASSERT_EQ(line->Vertex(1)->Commands.Count(), 1);
  EXPECT_EQ(line->Vertex(1)->Commands.Commands(0).Params, (std::vector<double>{0, 1, 0}));

  settings.cUsePower = false;
  Texts(*line);
  EXPECT_EQ(line->Vertex(1)->Commands.Count(), 0);
}

TEST_F(ObjectLines, AuxAroundPlungesAndLifts) {
  settings.UseAuxNearMoveZ = true;
  settings.AuxNearMoveZNumber = 2;
  TGrPolyLine* line = Line({{{20, 120}, false}, {{30, 120}, true}});
  // The Aux number comes from the settings; it is switched on after the plunge and off before the
  // lift.
  EXPECT_EQ(Texts(*line), (Lines{"ChangeTool 1", "MoveXY    20,    20", "MoveZ 80", "Aux2 1", "MoveXY    10,     0", "Aux2 0", "MoveZ -80"}));
}

TEST_F(ObjectLines, ManualCommandsComeBeforeTheirMove) {
  TGrPolyLine* line = Line({{{20, 120}, false}, {{30, 120}, true}});
  const double on[1] = {1};
  line->Vertex(1)->Commands.AddCommand(cmdAux3, on);
  line->OffsetCount = 3;
  // A nonzero OffsetCount adds ObjectOffset after the tool change, and the vertex's own Aux3 comes
  // just before that vertex's move.
  EXPECT_EQ(Texts(*line), (Lines{"ChangeTool 1", "ObjectOffset 3", "MoveXY    20,    20", "MoveZ 80", "Aux3 1", "MoveXY    10,     0", "MoveZ -80"}));
}

TEST_F(ObjectLines, DrillAfterAPolylineOfTheSameTool) {
  settings.UseAuxNearMoveZ = true;
  Line({{{20, 120}, false}, {{30, 120}, true}});
  TGrDrill* drill = doc.AddDrill();
  drill->X = 35;
  drill->Y = 110;
  drill->ToolNumber = 1;
  drill->PenNumber = 1;
  drill->ToolDepth = 1;
  drill->ZToolOffset = 1;
  // The drill shares tool 1 with the line, so there is no ChangeTool; from (30, 120) to (35, 110)
  // is +5 in X and +10 in Y, and Aux1, the default number, pulses on and off between plunge and
  // lift.
  EXPECT_EQ(Texts(*drill), (Lines{"Drill     5,    10", "MoveZ 80", "Aux1 1", "Aux1 0", "MoveZ -80"}));
  // The drill's HPGL fields are narrower than the polyline's: "   35" against "    20".
  EXPECT_EQ(Hpgl(*drill), (Lines{"PU   35,   30;", "PD;"}));
}

TEST_F(ObjectLines, HpglDrawsASegmentWhenEitherEndIsDown) {
  TGrPolyLine* line = Line({{{20, 120}, true}, {{30, 120}, false}, {{40, 120}, false}});
  // The segment to 30 is drawn because its start is down; the one to 40, with both ends up, is
  // not.
  EXPECT_EQ(Hpgl(*line), (Lines{"SP1;", "PU    20,    20;", "PD    30,    20;", "PU    40,    20;"}));
}

TEST(LineText, PiecesAndPaddedNumbers) {
  // TPadded right-aligns to a width, "  -42" for width 5, but never cuts a wider number such as
  // 123456.
  EXPECT_EQ(LineText("MoveXY ", TPadded{-42, 5}, ", ", TPadded{123456, 3}), "MoveXY   -42, 123456");
  // Integers of any width, uint8_t included, print as numbers rather than as characters; chars and
  // strings are copied as they are.
  EXPECT_EQ(LineText(INT64_MIN, ' ', uint8_t{200}, ' ', std::string("x"), 'y', TPadded{0, 0}), "-9223372036854775808 200 xy0");
}

// A line that cannot be written whole is not written at all, into a text as into a line list.
TEST_F(ObjectLines, AFailedLineLeavesNoPartOfItBehind) {
  TGrPolyLine* line = Line({{{20, 120}, false}, {{30, 120}, true}});
  // An infinite parameter cannot be written, so generating throws domain_error at that vertex's
  // Aux3 line.
  const double bad[1] = {std::numeric_limits<double>::infinity()};
  line->Vertex(1)->Commands.AddCommand(cmdAux3, bad);
  std::string text;
  EXPECT_THROW(line->GenerateJobLines(nullptr, text), std::domain_error);
  // The lines before the failure stay, each ended by "\r\n", and nothing of the failed line is
  // left.
  EXPECT_EQ(text, "ChangeTool 1\r\nMoveXY    20,    20\r\nMoveZ 80\r\n");
  TCommandLines lines;
  EXPECT_THROW(line->GenerateJobLines(nullptr, lines), std::domain_error);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back().Text, "MoveZ 80");
}

TEST_F(ObjectLines, GenerateCommandsFillsTheListBoxAndReturnsTheText) {
  TCommandLineList box;
  box.Lines.push_back({"old"});
  TGrPolyLine* line = Line({{{20, 120}, false}, {{30, 120}, true}});
  std::string text = line->GenerateCommands(&box, nullptr);
  // Old content is replaced by ChangeTool, MoveXY, MoveZ, MoveXY and MoveZ; the travel line points
  // at vertex 0, and the first and last lines carry their tags.
  EXPECT_EQ(box.Count(), 5);
  EXPECT_EQ(box.Lines[1].Vertex, line->Vertex(0));
  EXPECT_EQ(box.Lines[0].Tag, ltToolChange);
  EXPECT_EQ(box.Lines[4].Tag, ltFinalRetract);
  EXPECT_EQ(text.substr(0, 14), "ChangeTool 1\r\n");

  TGrPolyLine orphan(nullptr);
  // A polyline outside any document generates no text.
  EXPECT_EQ(orphan.GenerateCommands(nullptr, nullptr), "");
}

}  // namespace
}  // namespace strovex
