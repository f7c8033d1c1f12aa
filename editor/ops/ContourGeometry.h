#pragma once
// Plane geometry of the contour-offset fill. Coordinates are document points; comparisons use the
// absolute tolerance 1e-7 and the line arithmetic runs in extended precision (long double).
// "No crossing" and "no offset point" are empty optionals, never a special coordinate.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "editor/model/EditorFunctions.h"
#include "editor/ops/LinesStack.h"

namespace strovex {

inline constexpr long double GeometryTolerance = 1e-7L;

// a·x + b·y + c = 0
struct TLine {
  long double a = 0, b = 0, c = 0;
};

bool NearlyEqual(long double a, long double b);
bool NearlyGreaterOrEqual(long double a, long double b);
TLine LineThrough(const TRealPoint& p1, const TRealPoint& p2);
bool LinesNotParallel(const TLine& l1, const TLine& l2);
std::optional<TRealPoint> LineIntersection(const TLine& l1, const TLine& l2);
bool SamePoint(const TRealPoint& p, const TRealPoint& q);
// Q lies on the segment AB (within the tolerance, ends included).
bool PointOnSegment(const TRealPoint& a, const TRealPoint& b, const TRealPoint& q);
// The crossing of the segments P1P2 and P3P4 when they cross at a point that is none of their ends.
std::optional<TRealPoint> SegmentIntersection(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, const TRealPoint& p4);
double SegmentLength(const TRealPoint& p, const TRealPoint& q);
// Half the cross product of C - P and N - P: positive when P, C, N turn counter-clockwise (Y up).
long double SignedArea(const TRealPoint& p, const TRealPoint& c, const TRealPoint& n);
// The signed area of the first n points of the ring (0 for fewer than 3).
long double PolygonArea(const TExPoints& ring, int n);
// A triangle with a side shorter than 0.01, or whose three heights are all at most offsetStep.
bool IsThinTriangle(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, double offsetStep);
// The largest X of the points 0 .. n.
double GreatestX(const TExPoints& ring, int n);
// Where the segment a-b crosses the horizontal line at y, when it does by the half-open rule: exactly
// one end lies above the line (greater Y), so a vertex on the line is counted once.
inline std::optional<long double> RowCrossingX(double y, const TRealPoint& a, const TRealPoint& b) {
  if ((a.Y > y) == (b.Y > y)) return std::nullopt;
  return a.X + (static_cast<long double>(y) - a.Y) * (static_cast<long double>(b.X) - a.X) / (static_cast<long double>(b.Y) - a.Y);
}
// Whether P lies outside the polygon of the ring's segments 0 .. n-1 (even-odd rule; a vertex on
// the ray is counted once: a segment counts when exactly one of its ends lies above P).
bool IsOutsideContour(const TRealPoint& p, const TExPoints& ring, int n);
// The corner C between P and N moved by offsetStep towards the inside of the angle P-C-N, on its
// bisector: by offsetStep / sin(half angle) when that is at most 1.2 × offsetStep, else by offsetStep.
// Nothing when the corner is straight, turns back or has a neighbour on it.
std::optional<TRealPoint> OffsetVertex(const TRealPoint& p, const TRealPoint& c, const TRealPoint& n, double offsetStep);
// The point that replaces the neighbouring vertices A and C (closer than offsetStep); B is A's other
// neighbour, D is C's other neighbour.
TRealPoint MergeCornerPoint(const TRealPoint& a, const TRealPoint& b, const TRealPoint& c, const TRealPoint& d, double offsetStep);
// Answers IsOutsideContour for many points against one ring that does not cross itself, in
// O(log² n) a point. The ring's vertex Ys cut the plane into slabs, and a segment counts for a point
// exactly when the point's slab lies within the segment's Y span (the half-open rule), so each
// segment is filed in the O(log n) nodes of a tree over the slabs that together make up its span.
// The segments of one node span all of the node's slabs and do not cross, so they keep one order
// along X there, and a binary search finds those that cross the point's row to its right. (For a
// ring that crosses itself the answer near a crossing may differ from IsOutsideContour's.) A ring
// of a few segments is simply scanned.
class TContourIndex {
 public:
  TContourIndex(const TExPoints& ring, int n);
  bool IsOutside(const TRealPoint& p) const;

 private:
  static constexpr int DirectSegments = 16;
  const TExPoints& FRing;
  int FSegmentCount;
  std::vector<double> FSlabY;        // the distinct vertex Ys, ascending
  std::size_t FLeaves = 0;           // the tree's leaves, one a slab, a power of two
  std::vector<std::size_t> FFirst;   // where each node's segments begin in FSegments
  std::vector<int> FSegments;        // segment indices, node by node, in X order
};

// The pairs (i, j), i < j, of the segments 0 .. segments-1 of the ring whose bounding boxes come
// within the tolerance of each other, in ascending order of i, then j. Any two segments that touch,
// overlap or cross are among them, so the pairwise tests look only at these.
std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& ring, int segments);
// The same between two rings: the pairs (i of a, j of b) of the segments 0 .. aSegments-1 of a and
// 0 .. bSegments-1 of b whose boxes come within the tolerance of each other, in ascending order.
std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& a, int aSegments, const TExPoints& b, int bSegments);
// The same for some segments of a (each named by the index of its first point) against all of b's.
std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& a, const std::vector<int>& aSegments, const TExPoints& b, int bSegments);

// Where the segments P1P2 and P3P4 cross, when the ends of each lie strictly on both sides of the
// other's line (judged in extended precision, with no tolerance, so that no crossing hides in it
// however large the coordinates). Segments that touch, overlap or meet at an end do not cross.
std::optional<TRealPoint> ProperCrossing(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, const TRealPoint& p4);
// The crossing (ProperCrossing) of two segments of the ring (its segments 0 .. n-1, the last ending
// where the first begins) that are not neighbours, found by a sweep along X in O(n log n): the
// crossing with the least X, then the least Y. Nothing when the ring does not cross itself.
std::optional<TRealPoint> FindSelfCrossing(const TExPoints& ring, int n);

// The closed ring without the points that lie on the segment between their neighbours. Rings of 4
// points or fewer are returned as they are.
TExPoints RemoveCollinearPoints(const TExPoints& ring);

}  // namespace strovex
