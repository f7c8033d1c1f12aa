#include "editor/ops/ContourGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>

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

namespace {

bool PointBefore(const TRealPoint& a, const TRealPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

// Twice the signed area of the triangle P, Q, R: positive when R lies to the left of P→Q (Y up).
long double Turn(const TRealPoint& p, const TRealPoint& q, const TRealPoint& r) {
  return (static_cast<long double>(q.X) - p.X) * (static_cast<long double>(r.Y) - p.Y) -
         (static_cast<long double>(q.Y) - p.Y) * (static_cast<long double>(r.X) - p.X);
}

}  // namespace

std::optional<TRealPoint> ProperCrossing(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, const TRealPoint& p4) {
  const long double a = Turn(p3, p4, p1), b = Turn(p3, p4, p2);
  if (!((a > 0 && b < 0) || (a < 0 && b > 0))) return std::nullopt;
  const long double c = Turn(p1, p2, p3), d = Turn(p1, p2, p4);
  if (!((c > 0 && d < 0) || (c < 0 && d > 0))) return std::nullopt;
  const long double t = a / (a - b);
  return TRealPoint{static_cast<double>(p1.X + t * (static_cast<long double>(p2.X) - p1.X)),
                    static_cast<double>(p1.Y + t * (static_cast<long double>(p2.Y) - p1.Y))};
}

std::optional<TRealPoint> FindSelfCrossing(const TExPoints& ring, int n) {
  // The sweep visits the segments' ends in the order of X, then Y, and keeps the segments it is
  // inside ordered from bottom to top. Until the sweep passes the leftmost crossing that order
  // stays right, and the two segments of that crossing are next to each other in it at some event
  // before it: so testing every two segments that become next to each other, and stopping once the
  // sweep is past the leftmost crossing found, finds the leftmost crossing of all.
  struct TSweepSegment {
    TRealPoint Left, Right;
  };
  struct TEvent {
    TRealPoint At;
    bool Ends;
    int Segment;
  };
  std::vector<TSweepSegment> segments(static_cast<std::size_t>(std::max(0, n)));
  std::vector<TEvent> events;
  for (int i = 0; i < n; ++i) {
    const TRealPoint &a = ring.Points(i), &b = ring.Points(i + 1);
    if (a == b) continue;  // a point crosses nothing
    segments[static_cast<std::size_t>(i)] = PointBefore(a, b) ? TSweepSegment{a, b} : TSweepSegment{b, a};
    events.push_back({segments[static_cast<std::size_t>(i)].Left, false, i});
    events.push_back({segments[static_cast<std::size_t>(i)].Right, true, i});
  }
  std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    if (PointBefore(a.At, b.At) || PointBefore(b.At, a.At)) return PointBefore(a.At, b.At);
    return a.Ends != b.Ends ? a.Ends : a.Segment < b.Segment;
  });
  // Whether segment a lies below segment b, judged where the later of the two begins.
  auto below = [&segments](int a, int b) {
    if (a == b) return false;
    const TSweepSegment &s = segments[static_cast<std::size_t>(a)], &t = segments[static_cast<std::size_t>(b)];
    const bool sFirst = !PointBefore(t.Left, s.Left);
    const TSweepSegment &early = sFirst ? s : t, &late = sFirst ? t : s;
    long double turn = Turn(early.Left, early.Right, late.Left);
    if (turn == 0) turn = Turn(early.Left, early.Right, late.Right);
    if (turn == 0) return a < b;
    return sFirst ? turn > 0 : turn < 0;
  };
  std::set<int, decltype(below)> status(below);
  std::vector<std::set<int, decltype(below)>::iterator> place(segments.size(), status.end());
  std::optional<TRealPoint> leftmost;
  auto test = [&](int i, int j) {
    const int apart = std::abs(i - j);
    if (apart == 1 || apart == n - 1) return;
    const std::optional<TRealPoint> x = ProperCrossing(ring.Points(i), ring.Points(i + 1), ring.Points(j), ring.Points(j + 1));
    if (x && (!leftmost || PointBefore(*x, *leftmost))) leftmost = x;
  };
  for (const TEvent& event : events) {
    if (leftmost && PointBefore(*leftmost, event.At)) break;
    if (event.Ends) {
      const auto at = place[static_cast<std::size_t>(event.Segment)];
      if (at != status.begin() && std::next(at) != status.end()) test(*std::prev(at), *std::next(at));
      status.erase(at);
    } else {
      const auto at = status.insert(event.Segment).first;
      place[static_cast<std::size_t>(event.Segment)] = at;
      if (at != status.begin()) test(*std::prev(at), event.Segment);
      if (std::next(at) != status.end()) test(event.Segment, *std::next(at));
    }
  }
  return leftmost;
}

TContourIndex::TContourIndex(const TExPoints& ring, int n) : FRing(ring), FSegmentCount(std::max(0, n)) {
  if (n <= DirectSegments) return;
  for (int i = 0; i <= n; ++i) FSlabY.push_back(ring.Points(i).Y);
  std::sort(FSlabY.begin(), FSlabY.end());
  FSlabY.erase(std::unique(FSlabY.begin(), FSlabY.end()), FSlabY.end());
  const std::size_t slabs = FSlabY.size() - 1;
  if (slabs == 0) return;
  FLeaves = std::bit_ceil(slabs);
  // Each segment spans the slabs from the one of its lower end to the one below its upper end
  // (none when it is level); the tree's nodes that make up that span are at most two a level.
  // They are counted first, then filled, all in one array.
  std::vector<std::pair<std::size_t, std::size_t>> spans(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = ring.Points(i).Y, b = ring.Points(i + 1).Y;
    auto slab = [&](double y) { return static_cast<std::size_t>(std::lower_bound(FSlabY.begin(), FSlabY.end(), y) - FSlabY.begin()) + FLeaves; };
    spans[static_cast<std::size_t>(i)] = {slab(std::min(a, b)), slab(std::max(a, b))};
  }
  auto forEachNode = [&](int i, auto&& visit) {
    auto [low, high] = spans[static_cast<std::size_t>(i)];
    for (; low < high; low >>= 1, high >>= 1) {
      if (low & 1) visit(low++);
      if (high & 1) visit(--high);
    }
  };
  FFirst.assign(2 * FLeaves + 1, 0);
  for (int i = 0; i < n; ++i) forEachNode(i, [&](std::size_t node) { ++FFirst[node + 1]; });
  for (std::size_t node = 1; node < FFirst.size(); ++node) FFirst[node] += FFirst[node - 1];
  FSegments.resize(FFirst.back());
  std::vector<std::size_t> next(FFirst.begin(), FFirst.end() - 1);
  for (int i = 0; i < n; ++i) forEachNode(i, [&](std::size_t node) { FSegments[next[node]++] = i; });
  // Each node's segments in their order along X, taken at the middle of the node's slabs.
  std::vector<std::pair<long double, int>> order;
  for (std::size_t node = 1; node < 2 * FLeaves; ++node) {
    if (FFirst[node + 1] - FFirst[node] < 2) continue;
    std::size_t low = node, high = node + 1;
    while (low < FLeaves) low <<= 1, high <<= 1;
    const double y = (FSlabY[low - FLeaves] + FSlabY[std::min(high - FLeaves, slabs)]) / 2;
    order.clear();
    for (std::size_t k = FFirst[node]; k < FFirst[node + 1]; ++k) {
      const int i = FSegments[k];
      order.emplace_back(RowCrossingX(y, ring.Points(i), ring.Points(i + 1)).value_or(0), i);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size(); ++k) FSegments[FFirst[node] + k] = order[k].second;
  }
}

bool TContourIndex::IsOutside(const TRealPoint& p) const {
  if (FSegmentCount <= DirectSegments) return IsOutsideContour(p, FRing, FSegmentCount);
  // Below the lowest vertex, at or above the highest, or not a number: no segment counts.
  const auto above = std::upper_bound(FSlabY.begin(), FSlabY.end(), p.Y);
  if (FLeaves == 0 || above == FSlabY.begin() || above == FSlabY.end()) return true;
  int crossings = 0;
  for (std::size_t node = static_cast<std::size_t>(above - FSlabY.begin() - 1) + FLeaves; node >= 1; node >>= 1) {
    const auto first = FSegments.begin() + static_cast<std::ptrdiff_t>(FFirst[node]);
    const auto last = FSegments.begin() + static_cast<std::ptrdiff_t>(FFirst[node + 1]);
    const auto right = std::partition_point(first, last, [&](int i) { return !CrossesRay(p, FRing.Points(i), FRing.Points(i + 1)); });
    crossings += static_cast<int>(last - right);
  }
  return crossings % 2 == 0;
}

namespace {

struct TSegmentBox {
  double MinX, MaxX, MinY, MaxY;
  int Index;
  bool Second;   // a segment of the second ring
  int Rank = 0;  // its place among its ring's boxes by lower Y edge
};

void AddSegmentBox(std::vector<TSegmentBox>& boxes, const TExPoints& ring, int i, bool second) {
  constexpr double margin = 1e-6;  // wider than the tolerance of every touching test
  const TRealPoint& a = ring.Points(i);
  const TRealPoint& b = ring.Points(i + 1);
  boxes.push_back({std::min(a.X, b.X) - margin, std::max(a.X, b.X) + margin, std::min(a.Y, b.Y) - margin, std::max(a.Y, b.Y) + margin, i, second});
}

// The open boxes of one ring during the sweep: a tree over all of the ring's boxes in the order of
// their lower Y edges, each node holding the highest upper Y edge among the open boxes below it.
// The boxes that meet a box along Y are the open ones whose lower edge is not above its upper edge
// (a leading run of that order) and whose upper edge is not below its lower edge; the search goes
// only into nodes that hold such a box, so it costs O(log n) for each box it finds.
class TOpenBoxes {
 public:
  explicit TOpenBoxes(std::vector<TSegmentBox*> boxes) : FByLow(std::move(boxes)) {
    std::sort(FByLow.begin(), FByLow.end(), [](const TSegmentBox* a, const TSegmentBox* b) { return a->MinY < b->MinY; });
    for (std::size_t k = 0; k < FByLow.size(); ++k) {
      FByLow[k]->Rank = static_cast<int>(k);
      FLow.push_back(FByLow[k]->MinY);
    }
    FLeaves = std::bit_ceil(std::max<std::size_t>(FByLow.size(), 1));
    FHigh.assign(2 * FLeaves, -std::numeric_limits<double>::infinity());
  }
  void Open(const TSegmentBox& box) { Set(box.Rank, box.MaxY); }
  void Close(const TSegmentBox& box) { Set(box.Rank, -std::numeric_limits<double>::infinity()); }
  template <class Report>
  void Meeting(const TSegmentBox& box, Report&& report) const {
    const auto below = static_cast<std::size_t>(std::upper_bound(FLow.begin(), FLow.end(), box.MaxY) - FLow.begin());
    if (below > 0) Search(1, 0, FLeaves, below, box.MinY, report);
  }

 private:
  void Set(int rank, double high) {
    std::size_t node = static_cast<std::size_t>(rank) + FLeaves;
    FHigh[node] = high;
    for (node >>= 1; node >= 1; node >>= 1) FHigh[node] = std::max(FHigh[2 * node], FHigh[2 * node + 1]);
  }
  template <class Report>
  void Search(std::size_t node, std::size_t low, std::size_t high, std::size_t below, double minY, Report& report) const {
    if (low >= below || FHigh[node] < minY) return;
    if (node >= FLeaves) {
      report(*FByLow[node - FLeaves]);
      return;
    }
    const std::size_t middle = (low + high) / 2;
    Search(2 * node, low, middle, below, minY, report);
    Search(2 * node + 1, middle, high, below, minY, report);
  }

  std::vector<TSegmentBox*> FByLow;
  std::vector<double> FLow;
  std::size_t FLeaves = 1;
  std::vector<double> FHigh;
};

// Reports the pair of two boxes that meet, as (first, second) for boxes of the two rings, or
// (lower, higher) index within one ring.
void AddPair(std::vector<std::pair<int, int>>& pairs, const TSegmentBox& box, const TSegmentBox& other, bool between) {
  if (!between)
    pairs.emplace_back(std::min(box.Index, other.Index), std::max(box.Index, other.Index));
  else
    pairs.emplace_back(box.Second ? other.Index : box.Index, box.Second ? box.Index : other.Index);
}

// The sweep below with plain lists of open boxes, each starting box compared with all of the list
// it meets (boxes that have ended leave a list when it is next looked at): the quickest while few
// boxes are open at once, as along a smooth ring or a contour met by many nested rings. Gives up
// (false) once it has looked at more than `budget` open boxes.
bool SweepWithList(const std::vector<TSegmentBox>& boxes, bool between, std::vector<std::pair<int, int>>& pairs, std::size_t budget) {
  std::vector<const TSegmentBox*> open[2];
  std::size_t work = 0;
  for (const TSegmentBox& box : boxes) {
    std::vector<const TSegmentBox*>& others = open[between && !box.Second ? 1 : 0];
    work += others.size();
    if (work > budget) return false;
    std::erase_if(others, [&](const TSegmentBox* other) {
      if (other->MaxX < box.MinX) return true;
      if (other->MinY <= box.MaxY && box.MinY <= other->MaxY) AddPair(pairs, box, *other, between);
      return false;
    });
    open[between && box.Second ? 1 : 0].push_back(&box);
  }
  return true;
}

// The sweep with the open boxes in trees: O(log n) for each box and for each pair found.
void SweepWithTrees(std::vector<TSegmentBox>& boxes, bool between, std::vector<std::pair<int, int>>& pairs) {
  std::vector<TSegmentBox*> rings[2];
  for (TSegmentBox& box : boxes) rings[between && box.Second ? 1 : 0].push_back(&box);
  std::vector<TSegmentBox*> ends = rings[0];
  ends.insert(ends.end(), rings[1].begin(), rings[1].end());
  std::sort(ends.begin(), ends.end(), [](const TSegmentBox* a, const TSegmentBox* b) { return a->MaxX < b->MaxX; });
  TOpenBoxes open[2] = {TOpenBoxes(std::move(rings[0])), TOpenBoxes(std::move(rings[1]))};
  auto own = [&](const TSegmentBox& box) -> TOpenBoxes& { return open[between && box.Second ? 1 : 0]; };
  std::size_t closed = 0;
  for (const TSegmentBox& box : boxes) {
    for (; ends[closed]->MaxX < box.MinX; ++closed) own(*ends[closed]).Close(*ends[closed]);
    open[between && !box.Second ? 1 : 0].Meeting(box, [&](const TSegmentBox& other) { AddPair(pairs, box, other, between); });
    own(box).Open(box);
  }
}

// Every pair of boxes that meet, in ascending order (see AddPair). A sweep along X over the boxes'
// left and right edges, left edges first where they are level so that boxes that only touch meet:
// a box meets the boxes open when it starts that it meets along Y. Between two rings a box is
// compared with the other ring's open boxes only, so the many long segments of one ring (the nested
// rings of a spiral path) are never compared with each other. The plain list is tried first; where
// many boxes are open at once (long segments side by side, as in a comb) the trees take over, so
// the whole costs O((n + pairs) log n).
std::vector<std::pair<int, int>> MeetingBoxes(std::vector<TSegmentBox>& boxes, bool between) {
  std::sort(boxes.begin(), boxes.end(), [](const TSegmentBox& a, const TSegmentBox& b) { return a.MinX < b.MinX; });
  std::vector<std::pair<int, int>> pairs;
  if (!SweepWithList(boxes, between, pairs, 16 * boxes.size() + 256)) {
    pairs.clear();
    SweepWithTrees(boxes, between, pairs);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& ring, int segments) {
  std::vector<TSegmentBox> boxes;
  boxes.reserve(static_cast<std::size_t>(std::max(0, segments)));
  for (int i = 0; i < segments; ++i) AddSegmentBox(boxes, ring, i, false);
  return MeetingBoxes(boxes, false);
}

std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& a, int aSegments, const TExPoints& b, int bSegments) {
  std::vector<int> chosen(static_cast<std::size_t>(std::max(0, aSegments)));
  std::iota(chosen.begin(), chosen.end(), 0);
  return NearSegmentPairs(a, chosen, b, bSegments);
}

std::vector<std::pair<int, int>> NearSegmentPairs(const TExPoints& a, const std::vector<int>& aSegments, const TExPoints& b, int bSegments) {
  std::vector<TSegmentBox> boxes;
  boxes.reserve(aSegments.size() + static_cast<std::size_t>(std::max(0, bSegments)));
  for (int i : aSegments) AddSegmentBox(boxes, a, i, false);
  for (int j = 0; j < bSegments; ++j) AddSegmentBox(boxes, b, j, true);
  return MeetingBoxes(boxes, true);
}

}  // namespace strovex
