#include "editor/ops/VectorPocketFill.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"
#include "foundation/Format.h"

namespace strovex {

namespace {

// Two segments of a ring, First < Second, that cross at Point (a point that is none of their ends),
// or that lie along one line and touch (an overlap).
struct TMeeting {
  int First = 0;
  int Second = 0;
  TRealPoint Point;
};

// A path that stays on one point cuts nothing and makes no polyline.
bool HasTwoPoints(const TExPoints& path) {
  for (const TRealPoint& p : path.Items())
    if (p.X != path.First().X || p.Y != path.First().Y) return true;
  return false;
}

void AppendPoints(TExPoints& path, const TExPoints& ring, int last) {
  for (int i = 0; i <= last && i < ring.Count(); ++i) path.Add(ring.Points(i));
}

class TContourOffsetFill {
 public:
  TContourOffsetFill(const TExPoints& contour, double offsetStep, int maxPasses);
  std::vector<TExPoints> Run();

 private:
  // Every touching pair of segments (i < j, in this order) whose lines are parallel; for an offset
  // ring, two segments that merely share the ring's first point do not count.
  bool OverlapTest(const TExPoints& ring, bool offsetRing);
  // Every pair of non-neighbouring segments that cross, in the order of (i, j).
  bool CrossingTest(const TExPoints& ring);
  // Replaces every two neighbouring points closer than the step by one.
  void MergeShortEdges(TExPoints& ring) const;
  TExPoints OffsetPoints(const TExPoints& source, int n) const;
  // The offset ring without points on the segment between their neighbours; m is its closing index.
  static TExPoints CleanRing(const TExPoints& offset, int& m);
  // Splits the ring (closing index n) where it overlaps itself, or else where it crosses itself.
  void Split(const TExPoints& ring, int n);
  void PushContour(const TExPoints& ring);
  // The parts of the paths inside the starting contour, each as a path of its own.
  std::vector<TExPoints> ClipToStart(const std::vector<TExPoints>& paths) const;

  double FStep;
  TExPoints FStart;
  std::unique_ptr<TContourIndex> FStartIndex;
  int FMaxPasses;
  TLinesStack FWork;
  std::vector<TExPoints> FPaths;
  std::vector<std::pair<int, int>> FPairs;
  std::vector<TMeeting> FOverlaps;
  std::vector<TMeeting> FCrossings;
};

TContourOffsetFill::TContourOffsetFill(const TExPoints& contour, double offsetStep, int maxPasses) : FStep(offsetStep) {
  FWork.Push() = contour;
  FWork.Prepare(-1, FStep);
  FStart = FWork.Top();
  // Offsetting inward needs an inside: an outline that crosses itself turns inside out at each
  // crossing, and its rings split into ever more pieces.
  if (std::optional<TRealPoint> crossing = FindSelfCrossing(FStart, FStart.Count() - 1)) throw TSelfCrossingError(*crossing);
  FStartIndex = std::make_unique<TContourIndex>(FStart, FStart.Count() - 1);
  // Every offset moves each corner by at least the step, so a ring runs out within about half its
  // extent in steps; a fill that takes many times that is stuck on a degenerate ring.
  double minX = FStart.First().X, maxX = minX, minY = FStart.First().Y, maxY = minY;
  for (const TRealPoint& p : FStart.Items()) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  const double passes = 8 * (maxX - minX + maxY - minY) / FStep + 1000;
  FMaxPasses = maxPasses > 0 ? maxPasses : passes < 1e8 ? static_cast<int>(passes) : 100000000;
}

bool TContourOffsetFill::OverlapTest(const TExPoints& ring, bool offsetRing) {
  const int n = ring.Count() - 1;
  for (const auto& [i, j] : FPairs) {
    const TRealPoint &a = ring.Points(i), &b = ring.Points(i + 1), &c = ring.Points(j), &d = ring.Points(j + 1);
    if (LinesNotParallel(LineThrough(a, b), LineThrough(c, d))) continue;
    const bool touches = PointOnSegment(c, d, a) || PointOnSegment(c, d, b) || PointOnSegment(a, b, c) || PointOnSegment(a, b, d);
    const bool closes = SamePoint(a, d) && (!offsetRing || (i != 0 && j + 1 != n));
    if (touches || closes) FOverlaps.push_back({i, j, {}});
  }
  return !FOverlaps.empty();
}

bool TContourOffsetFill::CrossingTest(const TExPoints& ring) {
  const int n = ring.Count() - 1;
  for (const auto& [i, j] : FPairs) {
    if (j < i + 2 || (i == 0 && j == n - 1)) continue;
    if (std::optional<TRealPoint> x = SegmentIntersection(ring.Points(i), ring.Points(i + 1), ring.Points(j), ring.Points(j + 1)))
      FCrossings.push_back({i, j, *x});
  }
  return !FCrossings.empty();
}

void TContourOffsetFill::MergeShortEdges(TExPoints& ring) const {
  // One pass over the ring, k = 1 .. count-1 of the ring as it shrinks: vertex k and vertex k-1 are
  // merged into vertex k when closer than the step (vertex k-1 goes). Kept as a stack of the
  // points already passed: after a merge the vertex behind the merged one is passed over unmerged,
  // so it goes straight onto the stack; vertex 1 takes the ring's last real vertex as its far
  // neighbour and the closing point takes vertex 1.
  const int count = ring.Count();
  std::vector<TRealPoint> done{ring.Points(0)};
  done.reserve(static_cast<std::size_t>(count));
  for (int next = 1; next < count;) {
    const std::size_t k = done.size();
    const bool last = next == count - 1;
    const TRealPoint& a = ring.Points(next);
    const TRealPoint& c = done[k - 1];
    const TRealPoint& b = last ? done[1] : ring.Points(next + 1);
    const TRealPoint& d = k == 1 ? ring.Points(count - 2) : done[k - 2];
    if (SegmentLength(a, c) < FStep) {
      const TRealPoint merged = MergeCornerPoint(a, b, c, d, FStep);
      done.back() = merged;
      if (last) break;
      done.push_back(ring.Points(next + 1));
      next += 2;
    } else {
      done.push_back(a);
      ++next;
    }
  }
  ring.Clear();
  for (const TRealPoint& p : done) ring.Add(p);
  ring.Points(ring.Count() - 1) = ring.First();
}

TExPoints TContourOffsetFill::OffsetPoints(const TExPoints& source, int n) const {
  TExPoints offset;
  for (int i = 0; i < n; ++i)
    if (std::optional<TRealPoint> p = OffsetVertex(source.Points(i == 0 ? n - 1 : i - 1), source.Points(i), source.Points(i + 1), FStep))
      offset.Add(*p);
  if (!offset.Empty()) offset.Add(offset.First());
  return offset;
}

TExPoints TContourOffsetFill::CleanRing(const TExPoints& offset, int& m) {
  if (offset.Count() < 3) {
    m = offset.Count() - 1;
    return offset;
  }
  const int n = offset.Count() - 1;
  TExPoints clean;
  const int start = PointOnSegment(offset.Points(1), offset.Points(n - 1), offset.Points(0)) ? 1 : 0;
  clean.Add(offset.Points(start));
  for (int i = start + 1; i <= n - 1; ++i)
    if (!PointOnSegment(clean.Last(), offset.Points(i + 1), offset.Points(i))) clean.Add(offset.Points(i));
  clean.Add(clean.First());
  m = clean.Count() - 1;
  return clean;
}

void TContourOffsetFill::PushContour(const TExPoints& ring) {
  TExPoints r = RemoveCollinearPoints(ring);
  if (r.Count() < 3 || (r.Count() == 3 && IsThinTriangle(r.Points(0), r.Points(1), r.Points(2), FStep))) return;
  FWork.Push() = std::move(r);
  FWork.Prepare(-1, FStep);
}

void TContourOffsetFill::Split(const TExPoints& ring, int n) {
  // The ring is walked once, its points put on a stack. Where it overlaps itself (segments a < b),
  // the walk takes points a + 1 .. b off as a ring of their own when it comes to segment b, and goes
  // on from point a to point b + 1; where it crosses itself at X (segments a < b), X is put into both
  // segments, and coming to X the second time takes the points from the first X on off as a ring of
  // their own, which begins and ends at X. A split whose first place has already gone off with an
  // earlier ring is passed over: its two segments now lie in different rings. What stays on the
  // stack is the ring that holds point 0. So a ring that meets itself once splits into the ring
  // between the two meeting segments and the rest; one that meets itself in many places splits at all
  // of them at once, each part cut once, rather than losing one loop a pass with the rest cut again
  // each time. Overlaps take precedence: crossings are split only in a ring without overlaps.
  const bool overlaps = !FOverlaps.empty();
  const std::vector<TMeeting>& meetings = overlaps ? FOverlaps : FCrossings;
  struct TVisit {
    long double Along;  // crossings: the square of the distance from the segment's first point
    int Meeting;
  };
  std::vector<std::vector<TVisit>> opens(static_cast<std::size_t>(n)), closes(static_cast<std::size_t>(n));
  for (std::size_t m = 0; m < meetings.size(); ++m)
    for (int segment : {meetings[m].First, meetings[m].Second}) {
      const TRealPoint &from = ring.Points(segment), &x = meetings[m].Point;
      const long double dx = static_cast<long double>(x.X) - from.X, dy = static_cast<long double>(x.Y) - from.Y;
      (segment == meetings[m].First ? opens : closes)[static_cast<std::size_t>(segment)].push_back({overlaps ? 0 : dx * dx + dy * dy, static_cast<int>(m)});
    }
  // Each stack point has a serial number, so a mark tells whether its point is still on the stack.
  std::vector<TRealPoint> stack;
  std::vector<std::size_t> serials;
  std::size_t serial = 0;
  auto push = [&](const TRealPoint& p) {
    stack.push_back(p);
    serials.push_back(++serial);
  };
  struct TMark {
    std::size_t Position = 0, Serial = 0;
  };
  std::vector<TMark> marks(meetings.size());
  auto mark = [&](int m) { marks[static_cast<std::size_t>(m)] = {stack.size() - 1, serials.back()}; };
  auto marked = [&](int m) {
    const TMark& at = marks[static_cast<std::size_t>(m)];
    return at.Serial != 0 && at.Position < stack.size() && serials[at.Position] == at.Serial;
  };
  std::vector<TExPoints> parts;
  // Takes the points from `from` on off the stack as a ring closed by `close`; `keep` of them stay.
  auto takeOff = [&](std::size_t from, const TRealPoint& close, std::size_t keep) {
    TExPoints& part = parts.emplace_back();
    for (std::size_t k = from; k < stack.size(); ++k) part.Add(stack[k]);
    part.Add(close);
    stack.resize(from + keep);
    serials.resize(from + keep);
  };
  auto byPlace = [](const TVisit& a, const TVisit& b) { return a.Along < b.Along || (a.Along == b.Along && a.Meeting < b.Meeting); };
  push(ring.Points(0));
  for (int segment = 0; segment < n; ++segment) {
    std::vector<TVisit>& firstVisits = opens[static_cast<std::size_t>(segment)];
    std::vector<TVisit>& secondVisits = closes[static_cast<std::size_t>(segment)];
    if (overlaps) {
      std::sort(secondVisits.begin(), secondVisits.end(), byPlace);
      for (const TVisit& visit : secondVisits)
        if (marked(visit.Meeting)) {
          const std::size_t first = marks[static_cast<std::size_t>(visit.Meeting)].Position;
          takeOff(first, stack[first], 0);
        }
      push(ring.Points(segment + 1));
      for (const TVisit& visit : firstVisits) mark(visit.Meeting);
      continue;
    }
    std::vector<TVisit> along(firstVisits);
    along.insert(along.end(), secondVisits.begin(), secondVisits.end());
    std::sort(along.begin(), along.end(), byPlace);
    for (const TVisit& visit : along) {
      const TMeeting& crossing = meetings[static_cast<std::size_t>(visit.Meeting)];
      if (segment == crossing.Second && marked(visit.Meeting)) {
        takeOff(marks[static_cast<std::size_t>(visit.Meeting)].Position, crossing.Point, 1);
        continue;
      }
      push(crossing.Point);
      if (segment == crossing.First) mark(visit.Meeting);
    }
    push(ring.Points(segment + 1));
  }
  for (const TExPoints& part : parts) PushContour(part);
  TExPoints rest;
  for (const TRealPoint& p : stack) rest.Add(p);
  PushContour(rest);
}

std::vector<TExPoints> TContourOffsetFill::ClipToStart(const std::vector<TExPoints>& paths) const {
  // All paths are met with the contour in one sweep, their points one after the other.
  TExPoints all;
  std::vector<int> segments;
  for (const TExPoints& path : paths) {
    for (int k = 0; k < path.Count(); ++k) {
      if (k > 0) segments.push_back(all.Count() - 1);
      all.Add(path.Points(k));
    }
  }
  // Each segment is cut where it meets the contour; a piece is kept when its middle lies inside.
  std::vector<std::vector<long double>> cuts(static_cast<std::size_t>(all.Count()));
  for (const auto& [i, j] : NearSegmentPairs(all, segments, FStart, FStart.Count() - 1)) {
    const TRealPoint &a = all.Points(i), &b = all.Points(i + 1), &c = FStart.Points(j), &d = FStart.Points(j + 1);
    const long double dx = static_cast<long double>(b.X) - a.X, dy = static_cast<long double>(b.Y) - a.Y, length = dx * dx + dy * dy;
    if (length == 0) continue;
    std::vector<long double>& segmentCuts = cuts[static_cast<std::size_t>(i)];
    auto cutAt = [&](const TRealPoint& p) { segmentCuts.push_back(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length); };
    if (std::optional<TRealPoint> x = SegmentIntersection(a, b, c, d)) cutAt(*x);
    if (PointOnSegment(a, b, c)) cutAt(c);
    if (PointOnSegment(a, b, d)) cutAt(d);
  }
  std::vector<TExPoints> inside;
  int start = 0;
  for (const TExPoints& path : paths) {
    bool open = false;  // the last piece kept ends where the next one would start
    for (int i = start; i + 1 < start + path.Count(); ++i) {
      const TRealPoint &a = all.Points(i), &b = all.Points(i + 1);
      std::vector<long double>& t = cuts[static_cast<std::size_t>(i)];
      t.push_back(0);
      t.push_back(1);
      std::sort(t.begin(), t.end());
      auto at = [&](long double u) { return u <= 0 ? a : u >= 1 ? b : TRealPoint{static_cast<double>(a.X + u * (b.X - a.X)), static_cast<double>(a.Y + u * (b.Y - a.Y))}; };
      for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        const long double from = std::clamp(t[k], 0.0L, 1.0L), to = std::clamp(t[k + 1], 0.0L, 1.0L);
        if (to <= from) continue;
        if (FStartIndex->IsOutside(at((from + to) / 2))) {
          open = false;
          continue;
        }
        if (!open) {
          inside.emplace_back();
          inside.back().Add(at(from));
        }
        inside.back().Add(at(to));
        open = true;
      }
    }
    start += path.Count();
  }
  return inside;
}

std::vector<TExPoints> TContourOffsetFill::Run() {
  bool firstItem = true, ownRing = false;
  // Set by every offset step and kept until the next one, also into the next work item; a ring
  // that is split before any offset step sees them false.
  bool leaves = false, grows = false;
  int passes = 0;
  TExPoints cur, offset;
  while (!FWork.Empty()) {
    FWork.Prepare(-1, FStep);
    cur = RemoveCollinearPoints(FWork.Top());
    FPaths.emplace_back();
    if (!firstItem) ownRing = true;
    firstItem = false;
    bool done = cur.Count() <= 3;
    // A ring too small to offset is finished at once.
    if (done) FWork.Pop();
    while (!done) {
      if (++passes > FMaxPasses)
        throw std::runtime_error("The contour-offset fill did not come to an end within " + std::to_string(FMaxPasses) +
                                 " offset passes; nothing was filled.");
      FOverlaps.clear();
      FCrossings.clear();
      int n = cur.Count() - 1;
      FPairs = NearSegmentPairs(cur, n);
      bool found = OverlapTest(cur, false);
      if (!found && n > 3) found = CrossingTest(cur);
      done = found;
      if (done)
        offset = cur;
      else if (cur.Count() > 4)
        MergeShortEdges(cur);
      const TExPoints& source = cur;
      n = source.Count() - 1;
      if (n <= 2) done = true;
      if (!done) {
        const int sourceN = n;
        offset = OffsetPoints(source, sourceN);
        n = offset.Count() - 1;
        const TContourIndex inSource(source, sourceN);
        leaves = false;
        for (int k = 0; k < sourceN && k < offset.Count() && !leaves; ++k) leaves = inSource.IsOutside(offset.Points(k));
        grows = std::fabs(PolygonArea(offset, offset.Count() - 1)) > std::fabs(PolygonArea(source, sourceN));
        FPairs = NearSegmentPairs(offset, std::max(0, n));
        found = OverlapTest(offset, true);
        if (!found && n > 3) found = CrossingTest(offset);
        done = found;
      }
      int m = n;
      TExPoints clean;
      if (done) {
        clean = offset;
      } else {
        clean = CleanRing(offset, m);
        if (m <= 2) {
          done = true;
          AppendPoints(FPaths.back(), clean, m);
        }
      }
      if (!done || found) {
        if (ownRing) {
          FPaths.emplace_back();
          bool inside = true;
          for (int k = 0; k < cur.Count() && inside; ++k) inside = !FStartIndex->IsOutside(cur.Points(k));
          if (inside) AppendPoints(FPaths.back(), cur, cur.Count() - 1);
          ownRing = false;
        }
        if (!grows) {
          cur.Clear();
          AppendPoints(cur, clean, m);
          if (!leaves) AppendPoints(FPaths.back(), clean, m);
        }
      }
      if (grows) done = true;
      if (done) FWork.Pop();
      if (done && found) Split(offset, offset.Count() - 1);
    }
  }
  // The rings follow the contour only roughly: where one strays outside it, the part outside is
  // not cut.
  return ClipToStart(FPaths);
}

}  // namespace

std::vector<TExPoints> ContourOffsetPaths(const TExPoints& contour, double offsetStep, int maxPasses) {
  if (!(offsetStep > 0) || !std::isfinite(offsetStep)) throw std::invalid_argument("The offset step must be above 0.");
  if (contour.Empty()) return {};
  return TContourOffsetFill(contour, offsetStep, maxPasses).Run();
}

void CheckFillContour(TGrPolyLine& line) {
  if (line.VertexCount() < 3) throw std::runtime_error(FewVerticesMessage);
  const TRealPoint first = line.GetFirstPoint(), last = line.GetLastPoint();
  if (PointDistance(first.X, first.Y, last.X, last.Y) > 1e-6) line.AddVertex(-1, first.X, first.Y);
}

void VectorPocketFill(TGrPolyLine& line, const TToolTable& tools, uint16_t toolNumber, double factor, double zStep) {
  TPolyLines* document = line.Document();
  if (!document) throw std::invalid_argument("VectorPocketFill: the contour belongs to no document");
  // Everything that can refuse the fill comes before CheckFillContour closes the contour.
  if (line.VertexCount() < 3) throw std::runtime_error(FewVerticesMessage);
  const double step = PocketFillStep(tools.FindToolByNumber(toolNumber), document->PointsPerMm, factor);
  TExPoints contour;
  for (int i = 0; i < line.VertexCount(); ++i) contour.Add(line.Vertex(i)->X, line.Vertex(i)->Y);
  std::vector<TExPoints> paths;
  try {
    paths = ContourOffsetPaths(contour, step);
  } catch (const TSelfCrossingError& crossing) {
    const double mm = document->PointsPerMm;
    throw std::runtime_error(Format("The outline crosses itself near (%.2f, %.2f) mm: the contour-offset fill needs an outline that does not cross itself.",
                                    crossing.Where.X / mm, (document->PageHeight - crossing.Where.Y) / mm));
  }
  CheckFillContour(line);
  TDocumentUpdate update(*document);
  for (const TExPoints& path : paths)
    if (HasTwoPoints(path)) AddFillPolyLine(*document, tools, toolNumber, zStep, path.Items());
}

}  // namespace strovex
