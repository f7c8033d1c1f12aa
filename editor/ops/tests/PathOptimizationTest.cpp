/*
 * Tests the three path optimisers and the runner that chains them, on polylines and drills in the
 * fill document. Each test builds objects with Line or ToolLine, runs OptimizeByTools,
 * OptimizeByAngle, OptimizeByPosition or RunOptimizations, then checks the resulting object order
 * through Added(0) or Objects(i) and the vertices through Points. The text each optimiser writes
 * is also checked, either whole (so its spacing and wording are under test) or by searching for
 * the count it states. Tests that loop over cases clear the document between rounds.
 */
#include <gtest/gtest.h>

#include <random>

#include "OpsTestSupport.h"
#include "editor/ops/PathOptimization.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

using namespace testing_support;

// gtest builds this fixture anew for every test, so each test gets its own document and the
// two-tool table from TFillDocument.
class Optimization : public ::testing::Test, public TFillDocument {
 protected:
  // Line leaves the tool at the polyline's default; this overwrites it, narrowed to the uint8_t
  // field.
  TGrPolyLine* ToolLine(int tool, std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = Line(points);
    line->ToolNumber = static_cast<uint8_t>(tool);
    return line;
  }
  // Copies only X and Y of each vertex, so a whole polyline can be compared with an expected point
  // list; pen states and commands are checked separately.
  std::vector<TRealPoint> Points(const TGrPolyLine* line) const {
    std::vector<TRealPoint> points;
    for (int k = 0; k < line->VertexCount(); ++k) points.push_back({line->Vertex(k)->X, line->Vertex(k)->Y});
    return points;
  }
  // Written by OptimizeByTools, OptimizeByAngle and OptimizeByPosition in place, so after several
  // runs it holds only the last one's text.
  std::string report;
};

// Tools 3, 1, 2, 1 become 1, 1, 2, 3 with b still before d. The count matches adjacent swaps of a
// bubble sort: 3 moves right past 1, 2 and 1 (3 swaps), then 2 past the second 1 (1 swap), giving
// 4.
TEST_F(Optimization, ByToolsSortsStablyAndCountsTheExchanges) {
  TGrObj* a = ToolLine(3, {{0, 0}, {1, 1}});
  TGrObj* b = ToolLine(1, {{0, 0}, {1, 1}});
  TGrObj* c = ToolLine(2, {{0, 0}, {1, 1}});
  TGrObj* d = ToolLine(1, {{0, 0}, {1, 1}});
  OptimizeByTools(doc, report);
  EXPECT_EQ(report, "  - Optimization by tools         : It has been made 4 rearrangements.");
  const std::vector<TGrObj*> order = Added(0);
  EXPECT_EQ(order, (std::vector<TGrObj*>{b, d, c, a}));
  // The links between objects must follow the new order, not only the indices.
  EXPECT_EQ(doc.PreviousObject(c), d);
  // The optimiser must leave the update lock count where it found it.
  EXPECT_EQ(doc.UpdateLock, 0);
}

// Every fifth object is a drill and tools are random from 0 to 6. Bubble-sorting the same pointers
// gives both the expected stable order and the exchange count the report must state.
TEST_F(Optimization, ByToolsMatchesABubbleSortOnRandomDocuments) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> tool(0, 6);
  for (int round = 0; round < 20; ++round) {
    doc.Clear();
    std::vector<TGrObj*> bubble;
    // Drills get a tool too, so they are sorted together with the polylines.
    for (int k = 0; k < 60; ++k) bubble.push_back(k % 5 == 0 ? static_cast<TGrObj*>(doc.AddDrill()) : ToolLine(0, {{0, 0}, {1, 1}}));
    for (TGrObj* object : bubble) object->ToolNumber = static_cast<uint8_t>(tool(random));
    int exchanges = 0;
    // Passes repeat until one makes no swap; the strict < never swaps equal tools, which keeps the
    // reference order stable.
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = 1; i < bubble.size(); ++i)
        if (bubble[i]->ToolNumber < bubble[i - 1]->ToolNumber) {
          std::swap(bubble[i], bubble[i - 1]);
          ++exchanges;
          changed = true;
        }
    }
    OptimizeByTools(doc, report);
    EXPECT_EQ(Added(0), bubble);
    // Searched rather than compared whole, so only the stated number is checked.
    EXPECT_NE(report.find("made " + std::to_string(exchanges) + " rearrangements"), std::string::npos) << report;
  }
}

// A single object cannot be out of order, but the report still carries its line with a count of 0.
TEST_F(Optimization, ByToolsLeavesASingleObject) {
  ToolLine(3, {{0, 0}, {1, 1}});
  OptimizeByTools(doc, report);
  EXPECT_EQ(report, "  - Optimization by tools         : It has been made 0 rearrangements.");
}

// A middle vertex is deleted only when it lies on the line between its neighbours and the path
// keeps going the same way. A turn back along the same line, or a corner, keeps every vertex.
TEST_F(Optimization, ByAngleDeletesOnlyVerticesOnAStraightRunOn) {
  const struct {
    const char* name;
    std::vector<TRealPoint> points;
    std::vector<TRealPoint> kept;
  } cases[] = {
      {"run along X", {{0, 0}, {10, 0}, {20, 0}, {20, 10}}, {{0, 0}, {20, 0}, {20, 10}}},
      {"vertical run", {{0, 0}, {0, 5}, {0, 10}}, {{0, 0}, {0, 10}}},
      {"diagonal run", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
      {"vertical turn back", {{0, 0}, {0, 10}, {0, 5}}, {{0, 0}, {0, 10}, {0, 5}}},
      {"turn back along X", {{0, 0}, {10, 0}, {5, 0}}, {{0, 0}, {10, 0}, {5, 0}}},
      {"diagonal turn back", {{0, 0}, {2, 2}, {1, 1}}, {{0, 0}, {2, 2}, {1, 1}}},
      {"corner", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
  };
  for (const auto& c : cases) {
    doc.Clear();
    TGrPolyLine* line = Line(c.points);
    OptimizeByAngle(doc, report);
    EXPECT_EQ(Points(line), c.kept) << c.name;
    // The stated count is given minus kept vertices, for example 2 for the diagonal run.
    EXPECT_NE(report.find(std::to_string(c.points.size() - c.kept.size()) + " points."), std::string::npos) << c.name << ": " << report;
  }
  // Each run rewrites the report, so after the loop it holds the corner case, which deletes
  // nothing.
  EXPECT_EQ(report, "  - Optimization by angle         : It has been delete 0 points.");
}

TEST_F(Optimization, ByAngleKeepsPenChangesAndManualCommands) {
  // Travel to (10, 0), then the tool goes down: (10, 0) and (20, 0) stay, (30, 0) goes.
  TGrPolyLine* travel = Line({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
  travel->Vertex(0)->PenDown = false;
  travel->Vertex(1)->PenDown = false;
  // (10, 0) lies on the straight run but carries a manual command, so all three vertices must
  // stay.
  TGrPolyLine* command = Line({{0, 0}, {10, 0}, {20, 0}});
  const double on[] = {1};
  command->Vertex(1)->Commands.AddCommand(cmdAux1, on);
  OptimizeByAngle(doc, report);
  EXPECT_EQ(Points(travel), (std::vector<TRealPoint>{{0, 0}, {10, 0}, {20, 0}, {40, 0}}));
  // The kept pen-up vertex keeps its pen state.
  EXPECT_FALSE(travel->Vertex(1)->PenDown);
  EXPECT_EQ(command->VertexCount(), 3);
  // Across both polylines only (30, 0) is deleted.
  EXPECT_EQ(report, "  - Optimization by angle         : It has been delete 1 points.");
}

// c's end (110, 0) is 10 from a's end (100, 0), while b's start is 200 away. So c moves to second
// place and is reversed to start at (110, 0). The position II pass then has nothing to join.
TEST_F(Optimization, ByPositionReversesAndMovesTheNearestPolylineBehind) {
  TGrPolyLine* a = Line({{0, 0}, {100, 0}});
  TGrPolyLine* b = Line({{300, 0}, {400, 0}});
  TGrPolyLine* c = Line({{500, 0}, {110, 0}});  // its end is nearest to a's end
  OptimizeByPosition(doc, report);
  EXPECT_EQ(Added(0), (std::vector<TGrObj*>{a, c, b}));
  EXPECT_EQ(Points(c), (std::vector<TRealPoint>{{110, 0}, {500, 0}}));
  EXPECT_EQ(report,
            "  - Optimization by position      : It has been made 1 rearrangements.\r\n"
            "  - Optimization by position II   : It has been made 0 rearrangements.");
}

// Measured from a's end (1, 0), b's end (50, 0) is 49 away. b is reversed while it is the best so
// far, then c's start, 9 away, wins. b must keep the reversed order and follows c.
TEST_F(Optimization, APolylineReversedDuringTheScanStaysReversed) {
  Line({{0, 0}, {1, 0}});
  TGrPolyLine* b = Line({{100, 0}, {50, 0}});  // reversed while it is the best so far
  TGrPolyLine* c = Line({{10, 0}, {20, 0}});   // then c wins
  OptimizeByPosition(doc, report);
  EXPECT_EQ(doc.Objects(1), c);
  EXPECT_EQ(doc.Objects(2), b);
  EXPECT_EQ(Points(b), (std::vector<TRealPoint>{{50, 0}, {100, 0}}));
}

// near starts right at a's end, but only objects with far's tool are candidates for the next
// place, so far stays second.
TEST_F(Optimization, ByPositionStaysWithinTheNextObjectsTool) {
  Line({{0, 0}, {100, 0}});
  TGrPolyLine* far = Line({{900, 0}, {950, 0}});
  TGrPolyLine* near = ToolLine(5, {{100, 0}, {200, 0}});  // nearer, but of another tool
  OptimizeByPosition(doc, report);
  EXPECT_EQ(doc.Objects(1), far);
  EXPECT_EQ(doc.Objects(2), near);
}

// The drill, with X set to 101, is nearer a's end than the second line's start at 900, so it moves
// to second place. A drill has a single point, so there is nothing to reverse.
TEST_F(Optimization, DrillsAreMovedButNeverReversed) {
  Line({{0, 0}, {100, 0}});
  Line({{900, 0}, {950, 0}});
  TGrDrill* drill = doc.AddDrill();
  drill->X = 101;
  OptimizeByPosition(doc, report);
  EXPECT_EQ(doc.Objects(1), drill);
}

// first ends where second starts, and both share tool, offset count and the no-Z-step state, so
// the second pass appends second to first. second's pen-up first vertex carries nothing and is
// dropped: 3 + 4 - 1 = 6 vertices. The pens follow second's from its vertex 1 on, and the command
// stays on the last vertex.
TEST_F(Optimization, TouchingPolylinesOfTheSameCutAreJoinedWithTheirPenStatesAndCommands) {
  TGrPolyLine* first = Line({{0, 0}, {10, 0}, {20, 0}});
  first->Vertex(0)->PenDown = false;
  TGrPolyLine* second = Line({{20, 0}, {20, 10}, {30, 10}, {30, 20}});
  second->Vertex(0)->PenDown = false;
  second->Vertex(2)->PenDown = false;
  second->Vertex(3)->PenDown = false;  // ends with a travel move
  const double on[] = {1};
  second->Vertex(3)->Commands.AddCommand(cmdAux2, on);
  second->ZStep = -1;
  first->ZStep = 0;  // neither has a Z step
  OptimizeByPosition(doc, report);
  ASSERT_EQ(doc.Count(), 1);
  EXPECT_EQ(Points(first), (std::vector<TRealPoint>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {30, 10}, {30, 20}}));
  const bool pens[] = {false, true, true, true, false, false};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(first->Vertex(k)->PenDown, pens[k]) << k;
  EXPECT_EQ(first->Vertex(5)->Commands.Count(), 1);
  EXPECT_NE(report.find("position II   : It has been made 1 rearrangements."), std::string::npos);
}

// Each case changes one property of a second polyline that starts where the first ends; the two
// must stay separate objects.
TEST_F(Optimization, PolylinesThatCutDifferentlyAreNotJoined) {
  const struct {
    const char* name;
    void (*change)(TGrPolyLine&);
  } cases[] = {
      {"tool", [](TGrPolyLine& l) { l.ToolNumber = 1; }},  // the scan keeps the order: both stay
      {"Z step", [](TGrPolyLine& l) { l.ZStep = 0.5; }},
      {"offset count", [](TGrPolyLine& l) { l.OffsetCount = 2; }},
  };
  for (const auto& c : cases) {
    doc.Clear();
    Line({{0, 0}, {10, 0}});
    TGrPolyLine* second = Line({{10, 0}, {20, 0}});
    c.change(*second);
    OptimizeByPosition(doc, report);
    EXPECT_EQ(doc.Count(), 2) << c.name;
  }
}

TEST_F(Optimization, AJoinKeepsAFirstVertexThatCarriesSomething) {
  // The second polyline starts with travel to its second vertex: dropping its first vertex would
  // make that travel a cut from the first polyline's last (cutting) vertex.
  TGrPolyLine* first = Line({{0, 0}, {10, 0}});
  TGrPolyLine* second = Line({{10, 0}, {10, 10}, {20, 10}});
  second->Vertex(0)->PenDown = false;
  second->Vertex(1)->PenDown = false;
  OptimizeByPosition(doc, report);
  ASSERT_EQ(doc.Count(), 1);
  // 2 + 3 = 5: second's pen-up first vertex is kept at index 2, so the move to (10, 10) stays
  // travel.
  EXPECT_EQ(first->VertexCount(), 5);
  EXPECT_FALSE(first->Vertex(2)->PenDown);
  // A first vertex with a manual command is kept too.
  doc.Clear();
  first = Line({{0, 0}, {10, 0}});
  second = Line({{10, 0}, {10, 10}});
  const double on[] = {1};
  second->Vertex(0)->Commands.AddCommand(cmdAux1, on);
  OptimizeByPosition(doc, report);
  // 2 + 2 = 4: the first vertex stays because of its command and ends up at index 2.
  ASSERT_EQ(first->VertexCount(), 4);
  EXPECT_EQ(first->Vertex(2)->Commands.Count(), 1);
}

// After tools puts the tool 1 line first (1 swap), angle deletes (5, 0). The lines then differ in
// tool, so position and position II change nothing. With both options false, only the tools line
// follows the header. The second call runs on the already sorted document.
TEST_F(Optimization, RunOptimizationsReportsTheChosenOnesInOrder) {
  ToolLine(2, {{0, 0}, {5, 0}, {10, 0}});
  ToolLine(1, {{10, 0}, {20, 0}});
  EXPECT_EQ(RunOptimizations(doc, {true, true}),
            "Result of optimizations:\r\n"
            "  - Optimization by tools         : It has been made 1 rearrangements.\r\n"
            "  - Optimization by angle         : It has been delete 1 points.\r\n"
            "  - Optimization by position      : It has been made 0 rearrangements.\r\n"
            "  - Optimization by position II   : It has been made 0 rearrangements.");
  EXPECT_EQ(RunOptimizations(doc, {false, false}),
            "Result of optimizations:\r\n"
            "  - Optimization by tools         : It has been made 0 rearrangements.");
}

}  // namespace
}  // namespace strovex
