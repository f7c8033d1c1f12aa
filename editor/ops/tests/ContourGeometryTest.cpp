#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/ops/ContourGeometry.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using test_support::ErrorOf;

TEST(ContourGeometry, ARightAngleMovesByTheStepAlongItsBisector) {
  // d = 64 / sin 45° ≈ 90.5 is above 1.2 × 64, so the corner moves 64 points: 45.25 in X and Y.
  // Walked clockwise (in Y-up terms) the angle between the edges is the inside.
  const std::optional<TRealPoint> p = OffsetVertex({800, 0}, {0, 0}, {0, 400}, 64);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->X, 64 / std::numbers::sqrt2, 1e-9);
  EXPECT_NEAR(p->Y, 64 / std::numbers::sqrt2, 1e-9);
  // The same corner walked the other way round is reflex: the point goes to the other side.
  const std::optional<TRealPoint> q = OffsetVertex({0, 400}, {0, 0}, {800, 0}, 64);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->X, -64 / std::numbers::sqrt2, 1e-9);
  EXPECT_NEAR(q->Y, -64 / std::numbers::sqrt2, 1e-9);
}

TEST(ContourGeometry, OffsetDistanceByCornerAngle) {
  // Corner at the origin between a point on +X and a point at `degrees`: the offset is
  // step / sin(half angle) unless that exceeds 1.2 × step, then the step itself.
  const struct {
    double degrees;
    double distance;
  } cases[] = {{1, 64}, {90, 64}, {120, 64 / std::sin(std::numbers::pi / 3)}, {150, 64 / std::sin(75 * std::numbers::pi / 180)}};
  for (const auto& c : cases) {
    const double a = c.degrees * std::numbers::pi / 180;
    const TRealPoint far{1000 * std::cos(a), 1000 * std::sin(a)};
    // Walked so that the angle between the two edges is the inside.
    const std::optional<TRealPoint> p = OffsetVertex({1000, 0}, {0, 0}, far, 64);
    ASSERT_TRUE(p) << c.degrees;
    EXPECT_NEAR(std::hypot(p->X, p->Y), c.distance, 1e-6) << c.degrees;
    EXPECT_NEAR(std::atan2(p->Y, p->X), a / 2, 1e-9) << c.degrees;
  }
}

TEST(ContourGeometry, NearlyVerticalEdgesGiveTheSamePointAsVerticalOnes) {
  const std::optional<TRealPoint> exact = OffsetVertex({1000, 0}, {0, 0}, {0, 1000}, 64);
  for (double tilt : {1e-13, 1e-9, 1e-6}) {
    const std::optional<TRealPoint> p = OffsetVertex({1000, 0}, {0, 0}, {tilt, 1000}, 64);
    ASSERT_TRUE(p && exact) << tilt;
    EXPECT_NEAR(p->X, exact->X, 1e-6) << tilt;
    EXPECT_NEAR(p->Y, exact->Y, 1e-6) << tilt;
  }
}

TEST(ContourGeometry, DegenerateCornersGiveNoOffsetPoint) {
  EXPECT_FALSE(OffsetVertex({-10, 0}, {0, 0}, {10, 0}, 64));  // straight on
  EXPECT_FALSE(OffsetVertex({0, 0}, {0, 0}, {10, 0}, 64));    // a neighbour on the corner
  EXPECT_FALSE(OffsetVertex({0, 0}, {0, 0}, {0, 0}, 64));
  // Edges so nearly opposite that rounding puts their cosine beyond -1: no arccos of a value
  // outside [-1, 1], no NaN.
  const std::optional<TRealPoint> p = OffsetVertex({-1e8, 1e-9}, {0, 0}, {1e8, 3e-9}, 64);
  if (p) {
    EXPECT_TRUE(std::isfinite(p->X));
    EXPECT_TRUE(std::isfinite(p->Y));
  }
}

TEST(ContourGeometry, SegmentsCrossingAtTheOriginAreACrossing) {
  const std::optional<TRealPoint> x = SegmentIntersection({-10, -10}, {10, 10}, {-10, 10}, {10, -10});
  ASSERT_TRUE(x);
  EXPECT_NEAR(x->X, 0, 1e-12);
  EXPECT_NEAR(x->Y, 0, 1e-12);
}

TEST(ContourGeometry, SegmentIntersectionCases) {
  const struct {
    TRealPoint p1, p2, p3, p4;
    bool crossing;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true},
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},    // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},    // overlapping: parallel too
      {{0, 0}, {10, 0}, {10, 0}, {10, 5}, false},   // touching at a shared end
      {{0, 0}, {10, 0}, {5, 0}, {5, 5}, false},     // an end on the other segment
      {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false},  // the lines cross beyond the segment
  };
  for (const auto& c : cases) EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4).has_value(), c.crossing) << c.p3.X << "," << c.p3.Y;
}

TEST(ContourGeometry, InsideTestCountsAVertexOnTheRayOnce) {
  // A diamond whose left and right corners lie on the horizontal through its centre: the ray from
  // the centre passes through the right corner, which belongs to two segments.
  const TExPoints diamond{{0, 10}, {10, 0}, {20, 10}, {10, 20}, {0, 10}};
  EXPECT_FALSE(IsOutsideContour({10, 10}, diamond, 4));
  EXPECT_FALSE(IsOutsideContour({1, 10}, diamond, 4));
  EXPECT_TRUE(IsOutsideContour({-5, 10}, diamond, 4));
  EXPECT_TRUE(IsOutsideContour({25, 10}, diamond, 4));
  EXPECT_TRUE(IsOutsideContour({10, 25}, diamond, 4));
  // A point level with a ring vertex that the ray touches without crossing.
  const TExPoints notch{{0, 0}, {20, 0}, {20, 20}, {15, 10}, {10, 20}, {0, 20}, {0, 0}};
  EXPECT_FALSE(IsOutsideContour({5, 20 - 1e-9}, notch, 6));
  EXPECT_FALSE(IsOutsideContour({5, 10}, notch, 6));
  EXPECT_TRUE(IsOutsideContour({15, 15}, notch, 6));
}

TEST(ContourGeometry, TheIndexedInsideTestAgreesWithTheDirectOne) {
  const TExPoints ring{{0, 0}, {100, 0}, {100, 100}, {60, 40}, {50, 100}, {40, 40}, {0, 100}, {0, 0}};
  const TContourIndex index(ring, ring.Count() - 1);
  for (double y = -5; y <= 105; y += 2.5)
    for (double x = -5; x <= 105; x += 2.5) EXPECT_EQ(index.IsOutside({x, y}), IsOutsideContour({x, y}, ring, ring.Count() - 1)) << x << "," << y;
}

TEST(ContourGeometry, NearSegmentPairsHoldEveryTouchingPair) {
  // Brute force: every pair whose segments touch or cross is among the near pairs.
  const TExPoints ring{{0, 0}, {100, 0}, {100, 50}, {-10, 50}, {50, -20}, {50, 100}, {0, 100}, {0, 0}};
  const auto pairs = NearSegmentPairs(ring, ring.Count() - 1);
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
  for (int i = 0; i < ring.Count() - 1; ++i)
    for (int j = i + 1; j < ring.Count() - 1; ++j) {
      const bool touch = SegmentIntersection(ring.Points(i), ring.Points(i + 1), ring.Points(j), ring.Points(j + 1)) ||
                         PointOnSegment(ring.Points(i), ring.Points(i + 1), ring.Points(j)) ||
                         PointOnSegment(ring.Points(i), ring.Points(i + 1), ring.Points(j + 1));
      if (touch) {
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::pair{i, j}), pairs.end()) << i << "," << j;
      }
    }
}

TEST(ContourGeometry, PolygonAreaAndThinTriangles) {
  const TExPoints square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_DOUBLE_EQ(static_cast<double>(PolygonArea(square, 4)), 100);
  EXPECT_DOUBLE_EQ(static_cast<double>(PolygonArea(square, 2)), 0);
  EXPECT_TRUE(IsThinTriangle({0, 0}, {100, 0}, {50, 30}, 64));    // every height within the step
  EXPECT_FALSE(IsThinTriangle({0, 0}, {100, 0}, {50, 70}, 64));   // the heights over the short sides are not
  EXPECT_TRUE(IsThinTriangle({0, 0}, {1000, 0}, {500, 30}, 64));    // a long sliver
  EXPECT_FALSE(IsThinTriangle({0, 0}, {1000, 0}, {500, 40}, 64));
  EXPECT_TRUE(IsThinTriangle({0, 0}, {0.005, 0}, {500, 500}, 64));  // a side below 0.01
}

TEST(ContourGeometry, RemoveCollinearPoints) {
  const TExPoints ring{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}};
  const TExPoints clean = RemoveCollinearPoints(ring);
  EXPECT_EQ(clean.Items(), (std::vector<TRealPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  // A first point in the middle of a side goes as well.
  const TExPoints shifted{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}};
  EXPECT_EQ(RemoveCollinearPoints(shifted).Items(), (std::vector<TRealPoint>{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  const TExPoints small{{0, 0}, {5, 0}, {10, 0}, {0, 0}};
  EXPECT_EQ(RemoveCollinearPoints(small).Count(), 4);
}

TEST(ContourGeometry, PrepareClosesAndTurnsTheRingSoThatOffsetsGoInward) {
  for (bool reversed : {false, true}) {
    TExPoints ring{{0, 0}, {800, 0}, {800, 400}, {0, 400}};
    if (reversed) ring.Reverse();
    ring.Prepare(64);
    ASSERT_EQ(ring.Count(), 5);
    EXPECT_TRUE(SamePoint(ring.First(), ring.Last()));
    EXPECT_FALSE(ring.NeedsReversal(64));
    const std::optional<TRealPoint> p = OffsetVertex(ring.Points(3), ring.Points(0), ring.Points(1), 64);
    ASSERT_TRUE(p);
    EXPECT_GT(p->X, ring.Points(0).X);
  }
}

TEST(ContourGeometry, ContainerIndicesAreChecked) {
  TExPoints ring{{1, 2}};
  EXPECT_EQ(ErrorOf([&] { ring.Points(1); }), "TExPoints.GetPoint - Out of bound index 1");
  EXPECT_EQ(ErrorOf([&] { ring.Delete(3); }), "TExPoints.Delete - Out of bound index 3");
  TLinesStack stack;
  stack.Push();
  stack.AddPoint(1, 2);
  stack.Push();
  EXPECT_EQ(stack.Count(), 2);
  stack.Pop();
  EXPECT_EQ(stack.Top().Count(), 1);
}

}  // namespace
}  // namespace strovex
