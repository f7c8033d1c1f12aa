#include "editor/ops/ContourGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace strovex {

namespace {

struct TVec {
  long double X, Y;
};

TVec Minus(const TRealPoint& a, const TRealPoint& b) { return {static_cast<long double>(a.X) - b.X, static_cast<long double>(a.Y) - b.Y}; }

long double Length(const TVec& v) { return std::hypot(v.X, v.Y); }

bool IsZeroVector(const TVec& v) { return NearlyEqual(v.X, 0) && NearlyEqual(v.Y, 0); }

std::optional<TRealPoint> Finite(long double x, long double y) {
  const auto px = static_cast<double>(x), py = static_cast<double>(y);
  if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
  return TRealPoint{px, py};
}

}  // namespace

std::optional<long double> RowCrossingX(double y, const TRealPoint& a, const TRealPoint& b) {
  if ((a.Y > y) == (b.Y > y)) return std::nullopt;
  return a.X + (static_cast<long double>(y) - a.Y) * (static_cast<long double>(b.X) - a.X) / (static_cast<long double>(b.Y) - a.Y);
}

namespace {

// Whether the segment a-b crosses the ray from P towards +X.
bool CrossesRay(const TRealPoint& p, const TRealPoint& a, const TRealPoint& b) {
  const std::optional<long double> x = RowCrossingX(p.Y, a, b);
  return x && *x > p.X;
}

}  // namespace

bool NearlyEqual(long double a, long double b) { return std::fabs(a - b) <= GeometryTolerance; }

bool NearlyGreaterOrEqual(long double a, long double b) { return a > b || NearlyEqual(a, b); }

TLine LineThrough(const TRealPoint& p1, const TRealPoint& p2) {
  TLine line;
  line.a = static_cast<long double>(p1.Y) - p2.Y;
  line.b = static_cast<long double>(p2.X) - p1.X;
  line.c = -(line.a * p1.X + line.b * p1.Y);
  return line;
}

bool LinesNotParallel(const TLine& l1, const TLine& l2) { return !NearlyEqual(0, l1.a * l2.b - l2.a * l1.b); }

std::optional<TRealPoint> LineIntersection(const TLine& l1, const TLine& l2) {
  const long double det = l1.a * l2.b - l2.a * l1.b;
  if (NearlyEqual(det, 0)) return std::nullopt;
  return Finite(-(l1.c * l2.b - l2.c * l1.b) / det, -(l1.a * l2.c - l2.a * l1.c) / det);
}

bool SamePoint(const TRealPoint& p, const TRealPoint& q) { return NearlyEqual(p.X, q.X) && NearlyEqual(p.Y, q.Y); }

bool PointOnSegment(const TRealPoint& a, const TRealPoint& b, const TRealPoint& q) {
  if (SamePoint(a, b)) return SamePoint(q, a);
  const TVec ab = Minus(b, a), aq = Minus(q, a);
  if (!NearlyEqual(ab.X * aq.Y, ab.Y * aq.X)) return false;
  return NearlyGreaterOrEqual(q.X, std::min(a.X, b.X)) && NearlyGreaterOrEqual(std::max(a.X, b.X), q.X) &&
         NearlyGreaterOrEqual(q.Y, std::min(a.Y, b.Y)) && NearlyGreaterOrEqual(std::max(a.Y, b.Y), q.Y);
}

std::optional<TRealPoint> SegmentIntersection(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, const TRealPoint& p4) {
  const TLine l1 = LineThrough(p1, p2), l2 = LineThrough(p3, p4);
  if (!LinesNotParallel(l1, l2)) return std::nullopt;
  const std::optional<TRealPoint> x = LineIntersection(l1, l2);
  if (!x || !PointOnSegment(p1, p2, *x) || !PointOnSegment(p3, p4, *x)) return std::nullopt;
  if (SamePoint(*x, p1) || SamePoint(*x, p2) || SamePoint(*x, p3) || SamePoint(*x, p4)) return std::nullopt;
  return x;
}

double SegmentLength(const TRealPoint& p, const TRealPoint& q) { return static_cast<double>(Length(Minus(q, p))); }

long double SignedArea(const TRealPoint& p, const TRealPoint& c, const TRealPoint& n) {
  const long double px = p.X, py = p.Y, cx = c.X, cy = c.Y, nx = n.X, ny = n.Y;
  return ((cy - ny) * px - (cx - nx) * py + (ny * cx - cy * nx)) / 2;
}

long double PolygonArea(const TExPoints& ring, int n) {
  if (n < 3) return 0;
  long double sum = 0;
  for (int i = 0; i < n; ++i) {
    const TRealPoint& next = ring.Points((i + 1) % n);
    const TRealPoint& previous = ring.Points((i + n - 1) % n);
    sum += static_cast<long double>(ring.Points(i).X) * (static_cast<long double>(next.Y) - previous.Y);
  }
  return sum / 2;
}

bool IsThinTriangle(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, double offsetStep) {
  const long double a = Length(Minus(p2, p1)), b = Length(Minus(p3, p2)), c = Length(Minus(p1, p3));
  if (a < 0.01L || b < 0.01L || c < 0.01L) return true;
  const long double s = (a + b + c) / 2;
  const long double area = std::sqrt(std::max(0.0L, s * (s - a) * (s - b) * (s - c)));
  return 2 * area / a <= offsetStep && 2 * area / b <= offsetStep && 2 * area / c <= offsetStep;
}

double GreatestX(const TExPoints& ring, int n) {
  double greatest = ring.Points(0).X;
  for (int i = 1; i <= n; ++i) greatest = std::max(greatest, ring.Points(i).X);
  return greatest;
}

bool IsOutsideContour(const TRealPoint& p, const TExPoints& ring, int n) {
  int crossings = 0;
  for (int i = 0; i < n; ++i)
    if (CrossesRay(p, ring.Points(i), ring.Points(i + 1))) ++crossings;
  return crossings % 2 == 0;
}

std::optional<TRealPoint> OffsetVertex(const TRealPoint& p, const TRealPoint& c, const TRealPoint& n, double offsetStep) {
  const TVec u = Minus(p, c), v = Minus(n, c);
  if (IsZeroVector(u) || IsZeroVector(v)) return std::nullopt;
  const long double lu = Length(u), lv = Length(v);
  const long double cosA = std::clamp((u.X * v.X + u.Y * v.Y) / (lu * lv), -1.0L, 1.0L);
  long double angle = std::acos(cosA);
  if (SignedArea(p, c, n) > 0) angle = 2 * std::numbers::pi_v<long double> - angle;
  const long double sinH = std::sin(angle / 2);
  if (NearlyEqual(sinH, 0)) return std::nullopt;
  long double d = std::fabs(offsetStep / sinH);
  if (d > 1.2L * offsetStep) d = offsetStep;
  // Edges along one line (straight on or turning back) have no corner to offset.
  if (u.X * v.Y - u.Y * v.X == 0) return std::nullopt;
  // The offset runs along the bisector of u and v, into the angle when the corner is convex and out
  // of it when it is reflex. Both come out as the difference of the unit vectors turned a quarter
  // clockwise, which stays exact for nearly straight and nearly vertical edges alike.
  const TVec diff{v.X / lv - u.X / lu, v.Y / lv - u.Y / lu};
  const long double length = Length(diff);
  return Finite(c.X + d * diff.Y / length, c.Y - d * diff.X / length);
}

TRealPoint MergeCornerPoint(const TRealPoint& a, const TRealPoint& b, const TRealPoint& c, const TRealPoint& d, double offsetStep) {
  // Where the two neighbouring edges meet keeps the corner's shape (a chamfer left by the offset
  // becomes a corner again); when they are parallel or meet far away, the midpoint is taken.
  const TRealPoint middle{(a.X + c.X) / 2, (a.Y + c.Y) / 2};
  const std::optional<TRealPoint> corner = LineIntersection(LineThrough(b, a), LineThrough(c, d));
  if (corner && SegmentLength(*corner, middle) <= offsetStep) return *corner;
  return middle;
}

TExPoints RemoveCollinearPoints(const TExPoints& ring) {
  const int count = ring.Count();
  if (count <= 4) return ring;
  TExPoints result;
  const int start = PointOnSegment(ring.Points(1), ring.Points(count - 2), ring.Points(0)) ? 1 : 0;
  result.Add(ring.Points(start));
  for (int k = start + 1; k <= count - 2; ++k)
    if (!PointOnSegment(result.Last(), ring.Points(k + 1), ring.Points(k))) result.Add(ring.Points(k));
  if (result.Count() >= 2 && PointOnSegment(result.Last(), result.Points(1), result.First())) result.Delete(0);
  result.Add(result.First());
  return result;
}

TContourIndex::TContourIndex(const TExPoints& ring, int n) : FRing(ring) {
  if (n <= 0) return;
  double minY = ring.Points(0).Y, maxY = minY;
  for (int i = 1; i <= n; ++i) {
    minY = std::min(minY, ring.Points(i).Y);
    maxY = std::max(maxY, ring.Points(i).Y);
  }
  FMinY = minY;
  // About 4·√n rows: a smooth ring puts a few segments in each row, and a segment that spans the
  // whole ring (a comb's teeth) is filed in few rows.
  const int rows = std::clamp(4 * static_cast<int>(std::ceil(std::sqrt(n))), 1, n);
  FRowHeight = maxY > minY ? (maxY - minY) / rows : 1.0;
  FRows.resize(static_cast<std::size_t>(rows));
  auto row = [&](double y) { return std::clamp(static_cast<int>((y - FMinY) / FRowHeight), 0, rows - 1); };
  for (int i = 0; i < n; ++i) {
    const double a = ring.Points(i).Y, b = ring.Points(i + 1).Y;
    for (int r = row(std::min(a, b)); r <= row(std::max(a, b)); ++r) FRows[static_cast<std::size_t>(r)].push_back(i);
  }
}

bool TContourIndex::IsOutside(const TRealPoint& p) const {
  if (FRows.empty()) return true;
  const double offset = (p.Y - FMinY) / FRowHeight;
  // A segment counts only when P's Y lies within its Y span, so the rows outside the ring's span
  // hold nothing that counts.
  if (!(offset >= 0) || offset > static_cast<double>(FRows.size())) return true;
  const int r = std::min(static_cast<int>(offset), static_cast<int>(FRows.size()) - 1);
  int crossings = 0;
  for (int i : FRows[static_cast<std::size_t>(r)])
    if (CrossesRay(p, FRing.Points(i), FRing.Points(i + 1))) ++crossings;
  return crossings % 2 == 0;
}

namespace {

struct TSegmentBox {
  double MinX, MaxX, MinY, MaxY;
  int Index;
  bool Second;  // a segment of the second ring
};

void AddSegmentBoxes(std::vector<TSegmentBox>& boxes, const TExPoints& ring, int segments, bool second) {
  constexpr double margin = 1e-6;  // wider than the tolerance of every touching test
  for (int i = 0; i < segments; ++i) {
    const TRealPoint& a = ring.Points(i);
    const TRealPoint& b = ring.Points(i + 1);
    boxes.push_back({std::min(a.X, b.X) - margin, std::max(a.X, b.X) + margin, std::min(a.Y, b.Y) - margin, std::max(a.Y, b.Y) + margin, i, second});
  }
}

bool BoxesMeetAcross(const TSegmentBox& a, const TSegmentBox& b) { return b.MinY <= a.MaxY && a.MinY <= b.MaxY; }

// Every pair of boxes that meet, as (first, second) for boxes of the two rings, or (lower, higher)
// index within one ring when `between` is false. A sweep along the longer extent: sorted by their
// start there, a box meets only boxes still open when it starts. Between two rings each box is
// compared with the other ring's open boxes only, so many long segments of one ring (the nested
// rings of a spiral path) are never compared with each other.
std::vector<std::pair<int, int>> MeetingBoxes(std::vector<TSegmentBox>& boxes, bool between) {
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const TSegmentBox& box : boxes) {
    minX = std::min(minX, box.MinX), maxX = std::max(maxX, box.MaxX);
    minY = std::min(minY, box.MinY), maxY = std::max(maxY, box.MaxY);
  }
  if (maxY - minY > maxX - minX)
    for (TSegmentBox& box : boxes) {
      std::swap(box.MinX, box.MinY);
      std::swap(box.MaxX, box.MaxY);
    }
  std::sort(boxes.begin(), boxes.end(), [](const TSegmentBox& a, const TSegmentBox& b) { return a.MinX < b.MinX; });
  std::vector<std::pair<int, int>> pairs;
  std::vector<const TSegmentBox*> open[2];
  for (const TSegmentBox& box : boxes) {
    for (auto& list : open)
      std::erase_if(list, [&](const TSegmentBox* other) { return other->MaxX < box.MinX; });
    const auto& others = open[between && !box.Second ? 1 : 0];
    for (const TSegmentBox* other : others) {
      if (!BoxesMeetAcross(box, *other)) continue;
      if (!between)
        pairs.emplace_back(std::min(box.Index, other->Index), std::max(box.Index, other->Index));
      else
        pairs.emplace_back(box.Second ? other->Index : box.Index, box.Second ? box.Index : other->Index);
    }
    open[between && box.Second ? 1 : 0].push_back(&box);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& ring, int segments) {
  std::vector<TSegmentBox> boxes;
  boxes.reserve(static_cast<std::size_t>(std::max(0, segments)));
  AddSegmentBoxes(boxes, ring, segments, false);
  return MeetingBoxes(boxes, false);
}

std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& a, int aSegments, const TExPoints& b, int bSegments) {
  std::vector<TSegmentBox> boxes;
  boxes.reserve(static_cast<std::size_t>(std::max(0, aSegments) + std::max(0, bSegments)));
  AddSegmentBoxes(boxes, a, aSegments, false);
  AddSegmentBoxes(boxes, b, bSegments, true);
  return MeetingBoxes(boxes, true);
}

}  // namespace strovex
