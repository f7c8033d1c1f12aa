#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <string>

#include "OpsTestSupport.h"
#include "editor/ops/ContourGeometry.h"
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

TEST_F(RasterFill, TheFloodFillsTheOutsideAndStopsAtTheBoundary) {
  // A hand-made grid, '#' boundary, '.' free. The outside enters at the top right, runs down the
  // last column in spans of one cell (each the first and the last cell of its span) and back along
  // the bottom row; one of its cells touches the room only at a corner. The room and the cell in its
  // middle are enclosed and stay free.
  const std::vector<std::string> before = {
      "#######.",
      "#.....#.",
      "#.###.#.",
      "#.#.#.#.",
      "#.###.#.",
      "#.....#.",
      "######..",
      "#.......",
  };
  const std::vector<std::string> after = {
      "########",
      "#.....##",
      "#.###.##",
      "#.#.#.##",
      "#.###.##",
      "#.....##",
      "########",
      "########",
  };
  TRasterFill fill(InCells({{0, 0}, {1, 1}}, 1), 1);
  fill.Grid().InitFillGrid(6, 6);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) fill.Grid().Set(i, j, before[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == '#' ? BoundaryCell : FreeCell);
  fill.FloodOutside();
  for (int j = 0; j < 8; ++j) {
    std::string row;
    for (int i = 0; i < 8; ++i) row += fill.Grid().At(i, j) == FreeCell ? '.' : '#';
    EXPECT_EQ(row, after[static_cast<std::size_t>(j)]) << "row " << j;
  }
}

TEST_F(RasterFill, TheInsideRuleClearsEnclosedCellsOutsideTheOutline) {
  // A triangle, the least outline: its corners rounded to cells, the boundary encloses the cell
  // (1, 4), whose point (27.5, 42.5) lies outside the triangle; the flood cannot reach it, the rule
  // clears it, and its neighbours inside stay free.
  TRasterFill triangle({{22.5, 37.5}, {17.5, 2.5}, {60, 57.5}}, 10);
  triangle.RasterizeContour();
  EXPECT_EQ(triangle.Grid().At(1, 4), BoundaryCell);
  EXPECT_EQ(triangle.Grid().At(1, 3), FreeCell);
  EXPECT_EQ(triangle.Grid().At(2, 4), FreeCell);
  // A five-pointed star drawn in one stroke crosses itself: the pentagon in its middle is enclosed
  // by the boundary but crossed twice on its way out, so it lies outside; the points stay inside.
  const double r = 200;
  std::vector<TRealPoint> star;
  for (int k = 0; k < 5; ++k) {
    const double a = std::numbers::pi / 2 + 4 * std::numbers::pi * k / 5;
    star.push_back({r + r * std::cos(a), r + r * std::sin(a)});
  }
  TRasterFill fill(star, 10);
  fill.RasterizeContour();
  double minX = 1e9, minY = 1e9;
  for (const TRealPoint& p : star) minX = std::min(minX, p.X), minY = std::min(minY, p.Y);
  auto at = [&](double x, double y) { return fill.Grid().At(RoundToInt((x - minX) / 10), RoundToInt((y - minY) / 10)); };
  EXPECT_EQ(at(r, r), BoundaryCell);
  for (int k = 0; k < 5; ++k) {
    const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * k / 5;
    EXPECT_EQ(at(r + 0.7 * r * std::cos(a), r + 0.7 * r * std::sin(a)), FreeCell) << "point " << k;
  }
}

TEST_F(RasterFill, EveryFreeCellLiesInsideByTheEvenOddRule) {
  // Simple stars and random outlines that cross themselves, the latter also on whole cells so that
  // cell points lie on edges: after the contour is rasterized, no free cell's point is outside the
  // outline as the direct ray test counts it.
  std::mt19937 random(17);
  std::uniform_real_distribution<double> coordinate(0, 400), step(4, 40);
  std::uniform_int_distribution<int> cell(0, 40);
  for (int n = 0; n < 450; ++n) {
    std::vector<TRealPoint> outline;
    double size = step(random);
    if (n % 3 == 0) {
      outline = RandomStarPolygon(random, 3 + n % 40, 200, 200, 20, 200);
    } else if (n % 3 == 1) {
      for (int k = 0; k < 3 + n % 25; ++k) outline.push_back({coordinate(random), coordinate(random)});
    } else {
      size = 10;
      for (int k = 0; k < 3 + n % 25; ++k) outline.push_back({10.0 * cell(random), 10.0 * cell(random)});
    }
    TRasterFill fill(outline, size);
    fill.RasterizeContour();
    TExPoints ring;
    for (const TRealPoint& p : outline) ring.Add(p);
    ring.Add(outline.front());
    for (int j = 0; j < fill.Grid().Rows(); ++j)
      for (int i = 0; i < fill.Grid().Columns(); ++i)
        if (fill.Grid().At(i, j) == FreeCell) {
          const TRealPoint p = fill.ChainPointPosition({static_cast<uint16_t>(i), static_cast<uint16_t>(j)});
          ASSERT_FALSE(IsOutsideContour(p, ring, ring.Count() - 1)) << n << ": cell " << i << "," << j;
        }
  }
}

TEST_F(RasterFill, BoundaryLinesFollowTheDrawingRuleForwardsAndInTheScan) {
  // The rule as written: the error starts at major div 2; each step it gains major - minor when
  // negative, else loses minor, and a step is diagonal when the error is then negative.
  auto byTheRule = [](int i1, int j1, int i2, int j2) {
    const int di = i2 - i1, dj = j2 - j1, si = di < 0 ? -1 : 1, sj = dj < 0 ? -1 : 1;
    const bool alongI = std::abs(di) >= std::abs(dj);
    const int major = alongI ? std::abs(di) : std::abs(dj), minor = alongI ? std::abs(dj) : std::abs(di);
    std::vector<std::pair<int, int>> cells{{i1, j1}};
    for (int step = 0, err = major / 2, i = i1, j = j1; step < major; ++step) {
      err = err < 0 ? err + major - minor : err - minor;
      if (err < 0)
        i += si, j += sj;
      else if (alongI)
        i += si;
      else
        j += sj;
      cells.emplace_back(i, j);
    }
    return cells;
  };
  auto marked = [](const TRasterFill& fill) {
    std::vector<std::pair<int, int>> cells;
    for (int j = 0; j < fill.Grid().Rows(); ++j)
      for (int i = 0; i < fill.Grid().Columns(); ++i)
        if (fill.Grid().At(i, j) == BoundaryCell) cells.emplace_back(i, j);
    return cells;
  };
  std::mt19937 random(29);
  std::uniform_int_distribution<int> cell(0, 40), corners(2, 9);
  for (int n = 0; n < 500; ++n) {
    TRasterFill line(InCells({{0, 0}, {40, 40}}, 1), 1);
    const int i1 = cell(random), j1 = cell(random), i2 = cell(random), j2 = cell(random);
    line.DrawBoundaryLine(i1, j1, i2, j2);
    std::vector<std::pair<int, int>> expected = byTheRule(i1, j1, i2, j2);
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    ASSERT_EQ(marked(line), expected) << i1 << "," << j1 << " " << i2 << "," << j2;
    // A contour's edges drawn row by row, some of them downwards, mark the same cells.
    std::vector<TRealPoint> contour{{0, 0}, {40, 40}};
    for (int k = corners(random); k > 0; --k) contour.push_back({static_cast<double>(cell(random)), static_cast<double>(cell(random))});
    TRasterFill scan(contour, 1), oneByOne(contour, 1);
    scan.DrawBoundary();
    for (std::size_t k = 0; k < contour.size(); ++k) {
      const TRealPoint &a = contour[(k + contour.size() - 1) % contour.size()], &b = contour[k];
      oneByOne.DrawBoundaryLine(RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(b.X), RoundToInt(b.Y));
    }
    ASSERT_EQ(marked(scan), marked(oneByOne)) << n;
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
