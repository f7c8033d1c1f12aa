#include "editor/ops/VectorPocketFill.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"

namespace strovex {

namespace {

enum class TCrossingKind { None, Crossing, Overlap };

// What the self-intersection tests found at a ring vertex index; First and Second name the two
// segments on the entry of the first one.
struct TCrossingEntry {
  TCrossingKind Kind = TCrossingKind::None;
  TRealPoint Point;
  int First = 0;
  int Second = 0;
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
  // The first touching pair of segments (i < j, in this order) whose lines are parallel; for an
  // offset ring, two segments that merely share the ring's first point do not count.
  bool OverlapTest(const TExPoints& ring, bool offsetRing);
  // The first pair of non-neighbouring segments that cross.
  bool CrossingTest(const TExPoints& ring);
  void Record(TCrossingKind kind, int i, int j, const TRealPoint& point);
  // Replaces every two neighbouring points closer than the step by one.
  void MergeShortEdges(TExPoints& ring) const;
  TExPoints OffsetPoints(const TExPoints& source, int n) const;
  // The offset ring without points on the segment between their neighbours; m is its closing index.
  static TExPoints CleanRing(const TExPoints& offset, int& m);
  void Split(const TExPoints& ring, int n);
  void PushContour(const TExPoints& ring);
  // The parts of a path inside the starting contour, each as a path of its own.
  void ClipToStart(const TExPoints& path, std::vector<TExPoints>& inside) const;

  double FStep;
  TExPoints FStart;
  std::unique_ptr<TContourIndex> FStartIndex;
  int FMaxPasses;
  TLinesStack FWork;
  std::vector<TExPoints> FPaths;
  std::vector<TCrossingEntry> FEntries;
  std::vector<std::pair<int, int>> FPairs;
};

TContourOffsetFill::TContourOffsetFill(const TExPoints& contour, double offsetStep, int maxPasses) : FStep(offsetStep) {
  FWork.Push() = contour;
  FWork.Prepare(-1, FStep);
  FStart = FWork.Top();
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

void TContourOffsetFill::Record(TCrossingKind kind, int i, int j, const TRealPoint& point) {
  FEntries[static_cast<std::size_t>(i)] = {kind, point, i, j};
  FEntries[static_cast<std::size_t>(j)].Kind = kind;
  FEntries[static_cast<std::size_t>(j)].Point = point;
}

bool TContourOffsetFill::OverlapTest(const TExPoints& ring, bool offsetRing) {
  const int n = ring.Count() - 1;
  for (const auto& [i, j] : FPairs) {
    const TRealPoint &a = ring.Points(i), &b = ring.Points(i + 1), &c = ring.Points(j), &d = ring.Points(j + 1);
    if (LinesNotParallel(LineThrough(a, b), LineThrough(c, d))) continue;
    const bool touches = PointOnSegment(c, d, a) || PointOnSegment(c, d, b) || PointOnSegment(a, b, c) || PointOnSegment(a, b, d);
    const bool closes = SamePoint(a, d) && (!offsetRing || (i != 0 && j + 1 != n));
    if (touches || closes) {
      Record(TCrossingKind::Overlap, i, j, {});
      return true;
    }
  }
  return false;
}

bool TContourOffsetFill::CrossingTest(const TExPoints& ring) {
  const int n = ring.Count() - 1;
  for (const auto& [i, j] : FPairs) {
    if (j < i + 2 || (i == 0 && j == n - 1)) continue;
    if (std::optional<TRealPoint> x = SegmentIntersection(ring.Points(i), ring.Points(i + 1), ring.Points(j), ring.Points(j + 1))) {
      Record(TCrossingKind::Crossing, i, j, *x);
      return true;
    }
  }
  return false;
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
  int a = 0;
  while (FEntries[static_cast<std::size_t>(a)].Kind == TCrossingKind::None) ++a;
  const TCrossingEntry& entry = FEntries[static_cast<std::size_t>(a)];
  const int b = entry.Second;
  TExPoints one, two;
  if (entry.Kind == TCrossingKind::Overlap) {
    for (int i = a + 1; i <= b; ++i) one.Add(ring.Points(i));
    one.Add(ring.Points(a + 1));
    for (int i = 0; i <= a; ++i) two.Add(ring.Points(i));
    for (int i = b + 1; i <= n - 1; ++i) two.Add(ring.Points(i));
    two.Add(two.First());
  } else {
    one.Add(entry.Point);
    for (int i = a + 1; i <= b; ++i) one.Add(ring.Points(i));
    one.Add(entry.Point);
    for (int i = 0; i <= a; ++i) two.Add(ring.Points(i));
    two.Add(entry.Point);
    for (int i = b + 1; i <= n - 1; ++i) two.Add(ring.Points(i));
    two.Add(ring.Points(0));
  }
  PushContour(one);
  PushContour(two);
}

void TContourOffsetFill::ClipToStart(const TExPoints& path, std::vector<TExPoints>& inside) const {
  const int segments = path.Count() - 1;
  if (segments < 1) return;
  // Each segment is cut where it meets the contour; a piece is kept when its middle lies inside.
  std::vector<std::vector<long double>> cuts(static_cast<std::size_t>(segments));
  for (const auto& [i, j] : NearSegmentPairs(path, segments, FStart, FStart.Count() - 1)) {
    const TRealPoint &a = path.Points(i), &b = path.Points(i + 1), &c = FStart.Points(j), &d = FStart.Points(j + 1);
    const long double dx = static_cast<long double>(b.X) - a.X, dy = static_cast<long double>(b.Y) - a.Y, length = dx * dx + dy * dy;
    if (length == 0) continue;
    std::vector<long double>& segmentCuts = cuts[static_cast<std::size_t>(i)];
    auto cutAt = [&](const TRealPoint& p) { segmentCuts.push_back(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length); };
    if (std::optional<TRealPoint> x = SegmentIntersection(a, b, c, d)) cutAt(*x);
    if (PointOnSegment(a, b, c)) cutAt(c);
    if (PointOnSegment(a, b, d)) cutAt(d);
  }
  bool open = false;  // the last piece kept ends where the next one would start
  for (int i = 0; i < segments; ++i) {
    const TRealPoint &a = path.Points(i), &b = path.Points(i + 1);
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
      FEntries.assign(static_cast<std::size_t>(cur.Count()), {});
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
  std::vector<TExPoints> inside;
  for (const TExPoints& path : FPaths) ClipToStart(path, inside);
  return inside;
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
  CheckFillContour(line);
  const double step = PocketFillStep(tools.FindToolByNumber(toolNumber), document->PointsPerMm, factor);
  TExPoints contour;
  for (int i = 0; i < line.VertexCount(); ++i) contour.Add(line.Vertex(i)->X, line.Vertex(i)->Y);
  const std::vector<TExPoints> paths = ContourOffsetPaths(contour, step);
  TDocumentUpdate update(*document);
  for (const TExPoints& path : paths)
    if (HasTwoPoints(path)) AddFillPolyLine(*document, tools, toolNumber, zStep, path.Items());
}

}  // namespace strovex
