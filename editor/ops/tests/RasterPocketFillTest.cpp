#include <gtest/gtest.h>

#include <random>

#include "OpsTestSupport.h"
#include "editor/ops/RasterPocketFill.h"

namespace strovex {
namespace {

using namespace testing_support;
using test_support::ErrorOf;
using Cells = std::vector<TGridCell>;

class RasterFill : public ::testing::Test, public TFillDocument {
 protected:
  // A contour given in cells of size s.
  static std::vector<TRealPoint> InCells(std::initializer_list<TRealPoint> cells, double s) {
    std::vector<TRealPoint> points;
    for (const TRealPoint& c : cells) points.push_back({c.X * s, c.Y * s});
    return points;
  }
  static int FreeCells(const TRasterFill& fill) {
    int free = 0;
    for (int j = 0; j < fill.Grid().Rows(); ++j)
      for (int i = 0; i < fill.Grid().Columns(); ++i) free += fill.Grid().At(i, j) == FreeCell;
    return free;
  }
};

TEST_F(RasterFill, GridOfATenMillimetreSquare) {
  // Tool 1 mm, overlap 20 %, 40 points per mm: cells of 32 points; 400 / 32 = 12.5 rounds to 12.
  TRasterFill fill(InCells({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, 1), 32);
  EXPECT_EQ(fill.Grid().Columns(), 14);
  EXPECT_EQ(fill.Grid().Rows(), 14);
}

TEST_F(RasterFill, ChainsOfASmallSquare) {
  // A square of 4 × 4 cells leaves the 3 × 3 cells inside free. The walk starts at the bottom
  // left free cell and turns right wherever it can: one spiral through all nine cells.
  TRasterFill fill(InCells({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 10), 10);
  fill.RasterizeContour();
  EXPECT_EQ(FreeCells(fill), 9);
  fill.TraceAllChains();
  EXPECT_EQ(FreeCells(fill), 0);
  const auto& chains = fill.Chains().Chains;
  ASSERT_GE(chains.size(), 1u);
  EXPECT_EQ(chains[0].Points, (Cells{{1, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 2}, {2, 2}}));
  for (std::size_t k = 1; k < chains.size(); ++k) EXPECT_TRUE(chains[k].Points.empty());
}

TEST_F(RasterFill, BoundaryLinesEndOnTheirLastCell) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> cell(0, 40);
  for (int n = 0; n < 500; ++n) {
    TRasterFill fill(InCells({{0, 0}, {40, 40}}, 1), 1);
    const int i1 = cell(random), j1 = cell(random), i2 = cell(random), j2 = cell(random);
    fill.DrawBoundaryLine(i1, j1, i2, j2);
    int marked = 0;
    for (int j = 0; j < fill.Grid().Rows(); ++j)
      for (int i = 0; i < fill.Grid().Columns(); ++i) marked += fill.Grid().At(i, j) == BoundaryCell;
    EXPECT_EQ(fill.Grid().At(i2, j2), BoundaryCell) << i1 << "," << j1 << " " << i2 << "," << j2;
    EXPECT_EQ(marked, std::max(std::abs(i2 - i1), std::abs(j2 - j1)) + 1);
  }
}

TEST_F(RasterFill, ContourGainsAClosingVertexOnlyBeyondOneToolDiameter) {
  // Tool 1 mm = 40 points.
  const struct {
    double gap;
    int vertices;
  } cases[] = {{60, 6}, {20, 5}};
  for (const auto& c : cases) {
    TGrPolyLine* contour = Line({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, c.gap}});
    RasterPocketFill(*contour, tools, 1, 0.8, 1);
    EXPECT_EQ(contour->VertexCount(), c.vertices) << c.gap;
  }
}

TEST_F(RasterFill, APolylineWhoseEndsAlmostMeetIsFilled) {
  // The ends are 1.1 cells apart (closer than a tool diameter, so no closing vertex is added) but
  // round to cells two apart: the edge between them must still be drawn, or the outside floods
  // the pocket through the gap.
  const double s = 32;
  TGrPolyLine* contour = Line(InCells({{0, 2.45}, {0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 3.55}}, s));
  RasterPocketFill(*contour, tools, 1, 0.8, 1);
  EXPECT_EQ(contour->VertexCount(), 6);
  int cells = 0;
  for (TGrObj* object : Added(1)) {
    auto* path = dynamic_cast<TGrPolyLine*>(object);
    if (!path) {
      ++cells;  // a drill point stands for one cell
      continue;
    }
    for (int k = 1; k < path->VertexCount(); ++k)
      cells += static_cast<int>(std::lround((std::fabs(path->Vertex(k)->X - path->Vertex(k - 1)->X) +
                                             std::fabs(path->Vertex(k)->Y - path->Vertex(k - 1)->Y)) / s));
    cells += 1;
  }
  EXPECT_EQ(cells, 49);  // the 7 × 7 cells inside
}

TEST_F(RasterFill, TheNotchOfAWideUShapeStaysOutside) {
  // 40 cells wide, 6 high, open towards -Y between columns 25 and 35, 4 cells deep: the notch lies
  // beyond the first ny + 2 columns.
  const double s = 10;
  TRasterFill fill(InCells({{0, 0}, {25, 0}, {25, 4}, {35, 4}, {35, 0}, {40, 0}, {40, 6}, {0, 6}}, s), s);
  fill.RasterizeContour();
  for (int j = 0; j < 4; ++j)
    for (int i = 26; i < 35; ++i) EXPECT_EQ(fill.Grid().At(i, j), BoundaryCell) << i << "," << j;
  EXPECT_EQ(fill.Grid().At(30, 5), FreeCell);
  EXPECT_EQ(fill.Grid().At(3, 3), FreeCell);
}

TEST_F(RasterFill, ALoneCellBecomesADrillAndACorridorAPolylineOfTwoVertices) {
  tools.Records = {PocketTool(1, 1.25)};  // 50 points × 0.8: cells of 40 points
  TGrPolyLine* single = Line(InCells({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 40));
  RasterPocketFill(*single, tools, 1, 0.8, 0.5);
  ASSERT_EQ(doc.Count(), 2);
  auto* drill = dynamic_cast<TGrDrill*>(doc.Objects(1));
  ASSERT_TRUE(drill);
  EXPECT_DOUBLE_EQ(drill->X, 40);
  EXPECT_DOUBLE_EQ(drill->Y, 40);
  EXPECT_EQ(drill->ToolNumber, 1);
  EXPECT_DOUBLE_EQ(drill->ZStep, -1.0);

  TGrPolyLine* corridor = Line(InCells({{0, 10}, {9, 10}, {9, 12}, {0, 12}, {0, 10}}, 40));
  RasterPocketFill(*corridor, tools, 1, 0.8, 0.5);
  ASSERT_EQ(doc.Count(), 4);
  auto* path = dynamic_cast<TGrPolyLine*>(doc.Objects(3));
  ASSERT_TRUE(path);
  ASSERT_EQ(path->VertexCount(), 2);
  EXPECT_DOUBLE_EQ(path->Vertex(0)->X, 40);
  EXPECT_DOUBLE_EQ(path->Vertex(1)->X, 320);
  EXPECT_DOUBLE_EQ(path->Vertex(1)->Y, 440);
  EXPECT_DOUBLE_EQ(path->ZStep, 0.5);
}

TEST_F(RasterFill, RefusalsLeaveTheDocumentAsItWas) {
  TGrPolyLine* twoVertices = Line({{0, 0}, {400, 400}});
  EXPECT_EQ(ErrorOf([&] { RasterPocketFill(*twoVertices, tools, 1, 0.8, 1); }), "One of selected PolyLine have less 3 vertexes.");
  TGrPolyLine* square = Line({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}});
  tools.Records = {PocketTool(1, 0)};
  EXPECT_EQ(ErrorOf([&] { RasterPocketFill(*square, tools, 1, 0.8, 1); }),
            "Tool with number = 1 has the diameter 0 mm: a pocket is filled only with a tool whose diameter is above 0.");
  EXPECT_EQ(doc.Count(), 2);
  EXPECT_EQ(square->VertexCount(), 5);
}

TEST_F(RasterFill, GridsBeyondTheLimitsAreRefusedWithTheirSize) {
  const struct {
    double width, height;
    const char* size;
  } cases[] = {
      {40000, 10, "40002 x 12"},       // beyond 16-bit indices
      {8000, 8000, "8002 x 8002"},     // beyond 50 million cells
      {1e30, 10, "1e+30 x 12"},        // far beyond any integer
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { TRasterFill(InCells({{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}}, 1), 1); }),
              std::string("The pocket fill needs a grid of ") + c.size +
                  " cells; at most 32767 cells a side and 50000000 cells in all can be filled.")
        << c.size;
  EXPECT_NO_THROW(TRasterFill(InCells({{0, 0}, {7000, 0}, {7000, 7000}}, 1), 1));
}

}  // namespace
}  // namespace strovex
