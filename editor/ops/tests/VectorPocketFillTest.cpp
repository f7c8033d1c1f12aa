#include <gtest/gtest.h>

#include <cmath>

#include "OpsTestSupport.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/VectorPocketFill.h"
#include "foundation/RealText.h"

namespace strovex {
namespace {

using namespace testing_support;
using test_support::ErrorOf;

class VectorFill : public ::testing::Test, public TFillDocument {};

TEST_F(VectorFill, RectangleRingsLie45PointsApart) {
  // 20 × 10 mm, tool 2 mm, overlap 20 %: the offset step is 64 points and every right-angled
  // corner moves 64 points along its bisector, 45.25 in X and in Y.
  TGrPolyLine* contour = Line({{0, 0}, {800, 0}, {800, 400}, {0, 400}});
  VectorPocketFill(*contour, tools, 2, 0.8, 0.5);
  ASSERT_EQ(doc.Count(), 2);
  auto* path = dynamic_cast<TGrPolyLine*>(doc.Objects(1));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->ToolNumber, 2);
  EXPECT_DOUBLE_EQ(path->ZStep, 0.5);
  const double d = 32 * std::sqrt(2.0);  // 45.2548...
  const int rings = 4;                    // the fifth would be 38 points high, below the step
  ASSERT_EQ(path->VertexCount(), 5 * rings);
  for (int r = 0; r < rings; ++r) {
    const double in = d * (r + 1);
    const TRealPoint corners[] = {{in, in}, {in, 400 - in}, {800 - in, 400 - in}, {800 - in, in}, {in, in}};
    for (int k = 0; k < 5; ++k) {
      const TGrVertex& v = *path->Vertex(5 * r + k);
      EXPECT_NEAR(v.X, corners[k].X, 1e-6) << r << "/" << k;
      EXPECT_NEAR(v.Y, corners[k].Y, 1e-6) << r << "/" << k;
      EXPECT_TRUE(v.PenDown);
    }
  }
  EXPECT_EQ(contour->VertexCount(), 5);  // closed in the document
}

TEST_F(VectorFill, ContourEndsCloseWhenMoreThanAMillionthApart) {
  const struct {
    double gap;
    int vertices;
  } cases[] = {{1e-5, 5}, {0, 4}};
  for (const auto& c : cases) {
    TGrPolyLine* contour = Line({{0, c.gap}, {400, 0}, {400, 400}, {0, 0}});
    CheckFillContour(*contour);
    EXPECT_EQ(contour->VertexCount(), c.vertices) << c.gap;
  }
}

TEST_F(VectorFill, ADumbbellIsSplitAtItsNeckAndEachHalfGetsItsOwnPath) {
  // Two 10 × 10 mm squares joined by a 2 mm neck: the first ring crosses itself in the neck.
  const std::vector<TRealPoint> dumbbell = {{0, 0},     {400, 0},   {400, 160}, {600, 160}, {600, 0},   {1000, 0},
                                            {1000, 400}, {600, 400}, {600, 240}, {400, 240}, {400, 400}, {0, 400}};
  TExPoints contour;
  for (const TRealPoint& p : dumbbell) contour.Add(p);
  const std::vector<TExPoints> paths = ContourOffsetPaths(contour, 64);
  std::vector<TExPoints> cut;
  for (const TExPoints& path : paths)
    if (path.Count() > 1) cut.push_back(path);
  ASSERT_GE(cut.size(), 3u);
  // First the whole first ring, crossing itself in the neck.
  EXPECT_NEAR(cut[0].First().X, 45.25, 0.01);
  EXPECT_LT(cut[0].Points(4).Y, cut[0].Points(9).Y + 1);
  // Then a path in each half, which starts with the split-off ring itself.
  bool left = false, right = false;
  for (std::size_t k = 1; k < cut.size(); ++k) {
    double maxX = -1e9, minX = 1e9;
    for (const TRealPoint& p : cut[k].Items()) maxX = std::max(maxX, p.X), minX = std::min(minX, p.X);
    left = left || maxX < 400;
    right = right || minX > 600;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

TEST_F(VectorFill, AnOutlineThatCrossesItselfIsRefusedAndChangesNothing) {
  // A bow tie, the least outline that crosses itself: its ends are apart, and would be closed.
  doc.SetPageHeight(1000);
  TGrPolyLine* contour = Line({{0, 0}, {400, 0}, {0, 400}, {400, 400}});
  EXPECT_EQ(ErrorOf([&] { VectorPocketFill(*contour, tools, 1, 0.8, 1); }),
            "The outline crosses itself near (5.00, 20.00) mm: the contour-offset fill needs an outline that does not cross itself.");
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(contour->VertexCount(), 4);
}

TEST_F(VectorFill, ACombsTeethAddTheSameToTheCutEachOneMore) {
  // Teeth 2 mm wide, 1 mm apart, with a 1 mm tool: the second ring turns every tooth inside out, so
  // that it overlaps itself at each. Split there all at once, every part is cut once, and each
  // tooth adds the same number of points to the paths (split one tooth a pass, the rest of the ring
  // was cut again each time: quadratic in the teeth).
  auto points = [](int teeth) {
    TExPoints comb{{0, 0}, {teeth * 120.0 - 40, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
      comb.Add(t * 120 + 80, 600);
      comb.Add(t * 120, 600);
      if (t > 0) comb.Add(t * 120, 200), comb.Add(t * 120 - 40, 200);
    }
    int total = 0;
    for (const TExPoints& path : ContourOffsetPaths(comb, 32)) total += path.Count();
    return total;
  };
  const int five = points(5), ten = points(10), twenty = points(20);
  EXPECT_EQ(twenty - ten, 2 * (ten - five)) << five << " " << ten << " " << twenty;
}

TEST_F(VectorFill, FewerThanThreeVerticesAreRefusedAndChangeNothing) {
  TGrPolyLine* contour = Line({{0, 0}, {400, 400}});
  EXPECT_EQ(ErrorOf([&] { VectorPocketFill(*contour, tools, 1, 0.8, 1); }), "One of selected PolyLine have less 3 vertexes.");
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(contour->VertexCount(), 2);
}

TEST_F(VectorFill, AToolThatCannotCutAPocketIsRefused) {
  TGrPolyLine* contour = Line({{0, 0}, {400, 0}, {400, 400}, {0, 400}});
  for (double diameter : {0.0, -1.0}) {
    tools.Records = {PocketTool(3, diameter)};
    EXPECT_EQ(ErrorOf([&] { VectorPocketFill(*contour, tools, 3, 0.8, 1); }),
              "Tool with number = 3 has the diameter " + RealToText(diameter) + " mm: a pocket is filled only with a tool whose diameter is above 0.");
  }
  EXPECT_EQ(ErrorOf([&] { VectorPocketFill(*contour, tools, 7, 0.8, 1); }), "Tool with number = 7 not found.");
  EXPECT_EQ(doc.Count(), 1);
}

TEST_F(VectorFill, AFillThatDoesNotEndWithinItsPassesStopsWithAMessage) {
  TExPoints contour{{0, 0}, {8000, 0}, {8000, 4000}, {0, 4000}};
  EXPECT_EQ(ErrorOf([&] { ContourOffsetPaths(contour, 1, 10); }),
            "The contour-offset fill did not come to an end within 10 offset passes; nothing was filled.");
  EXPECT_FALSE(ContourOffsetPaths(contour, 1).empty());
}

TEST_F(VectorFill, AClosedRingOfThreePointsEndsAtOnce) {
  // A contour that folds back onto its first point has nothing inside; the fill must end.
  TExPoints contour{{0, 0}, {400, 0}, {0, 0}};
  EXPECT_TRUE(ContourOffsetPaths(contour, 64).size() <= 1);
}

}  // namespace
}  // namespace strovex
