#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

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

// A ring of random points (not closed), on whole numbers so that vertices fall on other segments,
// segments overlap and points lie level with vertices.
TExPoints RandomRing(std::mt19937& random, int points, int span) {
  std::uniform_int_distribution<int> coordinate(0, span);
  TExPoints ring;
  for (int k = 0; k < points; ++k) ring.Add(coordinate(random), coordinate(random));
  ring.Add(ring.First());
  return ring;
}

// A ring that does not cross itself: the corners of a star in angle order, on whole numbers.
TExPoints RandomStarRing(std::mt19937& random, int corners) {
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), radius(5, 100);
  std::vector<double> angles(static_cast<std::size_t>(corners));
  for (double& a : angles) a = angle(random);
  std::sort(angles.begin(), angles.end());
  TExPoints ring;
  for (double a : angles) {
    const double r = radius(random);
    ring.Add(std::round(100 + r * std::cos(a)), std::round(100 + r * std::sin(a)));
  }
  ring.Add(ring.First());
  return ring;
}

TEST(ContourGeometry, TheIndexedInsideTestAgreesWithTheDirectOne) {
  const TExPoints notched{{0, 0}, {100, 0}, {100, 100}, {60, 40}, {50, 100}, {40, 40}, {0, 100}, {0, 0}};
  // A comb: every row through its teeth crosses many segments that the index orders along X.
  TExPoints comb{{0, 0}, {200, 0}};
  for (int tooth = 9; tooth >= 0; --tooth) {
    comb.Add(tooth * 20 + 10, 100);
    comb.Add(tooth * 20, 100);
    if (tooth > 0) comb.Add(tooth * 20, 30), comb.Add(tooth * 20 - 10, 30);
  }
  comb.Add(comb.First());
  std::vector<TExPoints> rings{notched, comb};
  std::mt19937 random(5);
  for (int n = 0; n < 40; ++n) rings.push_back(RandomStarRing(random, 3 + n));
  for (const TExPoints& ring : rings) {
    const int n = ring.Count() - 1;
    const TContourIndex index(ring, n);
    // Points on a grid through vertices, edges and the spaces between, and each vertex itself.
    for (double y = -5; y <= 205; y += 2.5)
      for (double x = -5; x <= 205; x += 2.5) ASSERT_EQ(index.IsOutside({x, y}), IsOutsideContour({x, y}, ring, n)) << x << "," << y;
    for (const TRealPoint& p : ring.Items()) ASSERT_EQ(index.IsOutside(p), IsOutsideContour(p, ring, n)) << p.X << "," << p.Y;
  }
}

TEST(ContourGeometry, NearSegmentPairsAreThePairsWhoseBoxesMeet) {
  // Compared with every pair tested on its own, within one ring and between two; whole numbers make
  // many boxes that only touch.
  auto meet = [](const TRealPoint& a, const TRealPoint& b, const TRealPoint& c, const TRealPoint& d) {
    constexpr double margin = 1e-6;
    return std::min(c.X, d.X) - margin <= std::max(a.X, b.X) + margin && std::min(a.X, b.X) - margin <= std::max(c.X, d.X) + margin &&
           std::min(c.Y, d.Y) - margin <= std::max(a.Y, b.Y) + margin && std::min(a.Y, b.Y) - margin <= std::max(c.Y, d.Y) + margin;
  };
  // Boxes that only touch: 2e-6 apart, each is widened by 1e-6 (exactly, in binary) towards the other.
  const TExPoints touching{{0, 0}, {1, 0}, {1, 1}, {2e-6, 1}, {2e-6, 2e-6}, {0.5, 2e-6}, {0.5, 3}, {0, 3}, {0, 0}};
  // Long segments side by side, many open at once, after the touching ones: the sweep keeps its
  // open boxes in trees.
  TExPoints serpentine = touching;
  for (int row = 0; row < 200; ++row) {
    serpentine.Add(row % 2 == 0 ? 0 : 1000, 10 + row * 3);
    serpentine.Add(row % 2 == 0 ? 1000 : 0, 10 + row * 3);
  }
  serpentine.Add(serpentine.First());
  std::mt19937 random(11);
  for (int n = 0; n < 200; ++n) {
    const TExPoints a = n == 0 ? touching : n == 1 ? serpentine : RandomRing(random, 2 + n % 30, 40);
    const TExPoints b = n == 0 ? touching : n == 1 ? serpentine : RandomRing(random, 2 + n % 7, 40);
    const int as = a.Count() - 1, bs = b.Count() - 1;
    std::vector<std::pair<int, int>> within, between;
    for (int i = 0; i < as; ++i) {
      for (int j = i + 1; j < as; ++j)
        if (meet(a.Points(i), a.Points(i + 1), a.Points(j), a.Points(j + 1))) within.emplace_back(i, j);
      for (int j = 0; j < bs; ++j)
        if (meet(a.Points(i), a.Points(i + 1), b.Points(j), b.Points(j + 1))) between.emplace_back(i, j);
    }
    ASSERT_EQ(NearSegmentPairs(a, as), within) << n;
    ASSERT_EQ(NearSegmentPairs(a, as, b, bs), between) << n;
    // Some segments of the first ring: only their pairs.
    const std::vector<int> some{0, as - 1};
    std::vector<std::pair<int, int>> chosen;
    for (const auto& pair : between)
      if (pair.first == 0 || pair.first == as - 1) chosen.push_back(pair);
    ASSERT_EQ(NearSegmentPairs(a, as > 1 ? some : std::vector<int>{0}, b, bs), chosen) << n;
  }
}

TEST(ContourGeometry, TheSelfCrossingFoundIsTheLeftmost) {
  const struct {
    const char* name;
    TExPoints ring;
    std::optional<TRealPoint> crossing;
  } cases[] = {
      {"bow tie", {{0, 0}, {400, 0}, {0, 400}, {400, 400}, {0, 0}}, TRealPoint{200, 200}},
      {"square", {{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}}, std::nullopt},
      // Crossings at both ends, the right-hand ones drawn first; the leftmost is where the diagonal
      // from (0, 100) meets the closing segment.
      {"crossings at both ends", {{0, 0}, {1000, 0}, {800, 100}, {800, -100}, {1000, 100}, {0, 100}, {200, -100}, {200, 100}, {0, 0}},
       TRealPoint{200.0 / 3, 100.0 / 3}},
      // A vertex on another segment, a segment running back along another, two corners on one point.
      {"touching", {{0, 0}, {400, 0}, {400, 400}, {200, 0}, {200, -100}, {0, -100}, {0, 0}}, std::nullopt},
      {"doubling back", {{0, 0}, {400, 0}, {400, 400}, {400, 200}, {0, 400}, {0, 0}}, std::nullopt},
      {"figure of eight through a vertex", {{0, 0}, {200, 200}, {400, 0}, {400, 400}, {200, 200}, {0, 400}, {0, 0}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TRealPoint> found = FindSelfCrossing(c.ring, c.ring.Count() - 1);
    ASSERT_EQ(found.has_value(), c.crossing.has_value()) << c.name;
    if (found) {
      EXPECT_NEAR(found->X, c.crossing->X, 1e-9) << c.name;
      EXPECT_NEAR(found->Y, c.crossing->Y, 1e-9) << c.name;
    }
  }
  // Every pair of segments tested on its own: the sweep finds the leftmost crossing of all. First a
  // ring on coordinates of 1.8 m, where the tolerance of SegmentIntersection misses the leftmost of
  // its crossings (at about (15608, 57259)): the sweep must see it, or its order goes wrong there
  // and it misses the other crossing as well.
  const TExPoints large{{72611.982970931582, 2700.7302723735415}, {72806.400000000009, 72806.400000000009}, {0, 72806.400000000009}, {0, 0},
                        {72806.400000000009, 283.29338521400786}, {0, 72806.400000000009}, {0, 0}, {72806.400000000009, 0},
                        {72806.400000000009, 72806.400000000009}, {9257.5834470130467, 55533.280183108276},
                        {27017.301313801789, 57822.957308308542}, {72611.982970931582, 2700.7302723735415}};
  auto before = [](const TRealPoint& a, const TRealPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); };
  std::mt19937 random(3);
  for (int n = 0; n < 3000; ++n) {
    const TExPoints ring = n == 0 ? large : n % 2 == 0 ? RandomRing(random, 3 + n % 12, 12) : RandomStarRing(random, 3 + n % 40);
    const int segments = ring.Count() - 1;
    std::optional<TRealPoint> leftmost;
    for (int i = 0; i < segments; ++i)
      for (int j = i + 2; j < segments; ++j) {
        if (i == 0 && j == segments - 1) continue;
        const std::optional<TRealPoint> x = ProperCrossing(ring.Points(i), ring.Points(i + 1), ring.Points(j), ring.Points(j + 1));
        if (x && (!leftmost || before(*x, *leftmost))) leftmost = x;
      }
    if (n == 0) {
      ASSERT_TRUE(leftmost);
      EXPECT_NEAR(leftmost->X, 15608, 1);
    }
    const std::optional<TRealPoint> found = FindSelfCrossing(ring, segments);
    ASSERT_EQ(found.has_value(), leftmost.has_value()) << n;
    if (found) {
      ASSERT_TRUE(SamePoint(*found, *leftmost)) << n << ": " << found->X << "," << found->Y << " against " << leftmost->X << "," << leftmost->Y;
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
