#include "editor/ops/PathOptimization.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "editor/model/PolyLines.h"
#include "foundation/Format.h"

namespace strovex {

namespace {

std::string RearrangementLine(const char* name, int64_t count) { return Format("  - %-30s: It has been made %d rearrangements.", name, count); }

// The exchanges a bubble sort by ascending tool number makes are the pairs that stand in the wrong
// order: for each object, the earlier objects with a greater tool number. Counted over the 256
// tool numbers with a Fenwick tree.
int64_t ToolInversions(const TPolyLines& document) {
  std::array<int64_t, 257> tree{};
  int64_t inversions = 0;
  for (int k = 0; k < document.Count(); ++k) {
    const int tool = document.Objects(k)->ToolNumber + 1;
    int64_t notGreater = 0;
    for (int i = tool; i > 0; i -= i & -i) notGreater += tree[static_cast<std::size_t>(i)];
    inversions += k - notGreater;
    for (int i = tool; i < static_cast<int>(tree.size()); i += i & -i) ++tree[static_cast<std::size_t>(i)];
  }
  return inversions;
}

bool IsStraightRun(const TGrVertex& previous, const TGrVertex& vertex, const TGrVertex& next) {
  if (vertex.Commands.Count() > 0 || previous.PenDown != vertex.PenDown || vertex.PenDown != next.PenDown) return false;
  const double dx1 = vertex.X - previous.X, dy1 = vertex.Y - previous.Y;
  const double dx2 = next.X - vertex.X, dy2 = next.Y - vertex.Y;
  if (dx1 == 0 && dx2 == 0) return !(dy1 * dy2 < 0);  // vertical: not when the path turns back
  if (dx1 == 0 || dx2 == 0) return false;
  return dy1 / dx1 == dy2 / dx2 && (dx1 > 0) == (dx2 > 0);
}

bool ZStepsAgree(double a, double b) { return a == b || (a <= 0 && b <= 0); }

bool CutAlike(const TGrObj& a, const TGrObj& b) {
  return a.ToolNumber == b.ToolNumber && ZStepsAgree(a.ZStep, b.ZStep) && a.OffsetCount == b.OffsetCount;
}

// Appends the vertices of `from` to `to` with their pen states and manual commands. A first vertex
// on `to`'s last point is left out when that changes nothing: it carries no commands and the
// segment to the next vertex is cut (or not) either way.
void AppendPath(TGrPolyLine& to, const TGrPolyLine& from) {
  int first = 0;
  if (to.VertexCount() > 0 && from.VertexCount() > 0) {
    const TGrVertex& last = *to.Vertex(to.VertexCount() - 1);
    const TGrVertex& v0 = *from.Vertex(0);
    const bool nextDown = from.VertexCount() > 1 && from.Vertex(1)->PenDown;
    if (v0.X == last.X && v0.Y == last.Y && v0.Commands.Count() == 0 && (last.PenDown || nextDown) == (v0.PenDown || nextDown)) first = 1;
  }
  for (int k = first; k < from.VertexCount(); ++k) to.AppendVertex(0, 0)->AssignVertex(*from.Vertex(k));
}

}  // namespace

void ReversePolyLine(TGrPolyLine& polyline) { polyline.ReverseVertices(); }

void OptimizeByTools(TPolyLines& document, std::string& report) {
  report = "error";
  TDocumentUpdate update(document);
  int64_t exchanges = 0;
  if (document.Count() >= 2) {
    exchanges = ToolInversions(document);
    document.StableSortObjects([](const TGrObj& a, const TGrObj& b) { return a.ToolNumber < b.ToolNumber; });
  }
  report = RearrangementLine("Optimization by tools", exchanges);
}

void OptimizeByAngle(TPolyLines& document, std::string& report) {
  report = "error";
  document.SetEditMode(false);
  TDocumentUpdate update(document);
  int64_t deleted = 0;
  std::vector<bool> remove;
  for (int p = 0; p < document.Count(); ++p) {
    auto* polyline = dynamic_cast<TGrPolyLine*>(document.Objects(p));
    if (!polyline || polyline->VertexCount() < 3) continue;
    // A deleted vertex brings the next one into its place, to be tried against the same previous
    // vertex: the previous vertex is always the last one kept.
    const int n = polyline->VertexCount();
    remove.assign(static_cast<std::size_t>(n), false);
    int kept = 0;
    int64_t here = 0;
    for (int k = 1; k < n - 1; ++k) {
      if (IsStraightRun(*polyline->Vertex(kept), *polyline->Vertex(k), *polyline->Vertex(k + 1))) {
        remove[static_cast<std::size_t>(k)] = true;
        ++here;
      } else {
        kept = k;
      }
    }
    if (here == 0) continue;
    polyline->DeleteVertices(remove);
    polyline->RecalcBounds();
    deleted += here;
  }
  report = Format("  - %-30s: It has been delete %d points.", "Optimization by angle", deleted);
}

void OptimizeByPosition(TPolyLines& document, std::string& report) {
  report = "error";
  // Polylines are reversed, extended and freed here: the edited one's lines and handles would not
  // follow.
  document.SetEditMode(false);
  TDocumentUpdate update(document);
  int64_t rearrangements = 0;
  for (int p = 0; p + 1 < document.Count(); ++p) {
    if (!dynamic_cast<TGrPolyLine*>(document.Objects(p))) continue;
    const TRealPoint end = document.Objects(p)->GetLastPoint();
    const uint8_t tool = document.Objects(p + 1)->ToolNumber;
    double best = 9223372036854775807.0;
    int bestIndex = -1;
    for (int q = p + 1; q < document.Count() && document.Objects(q)->ToolNumber == tool; ++q) {
      TGrObj& object = *document.Objects(q);
      const TRealPoint first = object.GetFirstPoint(), last = object.GetLastPoint();
      const double df = PointDistance(end.X, end.Y, first.X, first.Y);
      const double dl = PointDistance(end.X, end.Y, last.X, last.Y);
      if (df < best || dl < best) {
        bestIndex = q;
        if (dl < df) {
          best = dl;
          // Reversed as soon as it is the best so far, and it stays reversed when a later one wins.
          if (auto* polyline = dynamic_cast<TGrPolyLine*>(&object)) ReversePolyLine(*polyline);
        } else {
          best = df;
        }
      }
    }
    if (bestIndex > 0 && bestIndex != p + 1) {
      document.ExchangeObjects(p + 1, bestIndex);
      ++rearrangements;
    }
  }

  int64_t joins = 0;
  std::unordered_set<const TGrObj*> joined;
  for (int p = 0, q = 1; q < document.Count(); ++q) {
    auto* to = dynamic_cast<TGrPolyLine*>(document.Objects(p));
    auto* from = dynamic_cast<TGrPolyLine*>(document.Objects(q));
    if (to && from && CutAlike(*to, *from)) {
      const TRealPoint end = to->GetLastPoint(), start = from->GetFirstPoint();
      if (std::fabs(end.X - start.X) <= 1e-7 && std::fabs(end.Y - start.Y) <= 1e-7) {
        AppendPath(*to, *from);
        to->RecalcBounds();
        joined.insert(from);
        ++joins;
        continue;
      }
    }
    p = q;
  }
  if (!joined.empty()) document.DeleteObjectsIf([&](const TGrObj& object) { return joined.count(&object) > 0; });
  report = RearrangementLine("Optimization by position", rearrangements) + "\r\n" + RearrangementLine("Optimization by position II", joins);
}

std::string RunOptimizations(TPolyLines& document, const TOptimizationChoice& choice) {
  std::string result = "Result of optimizations:";
  std::string report;
  OptimizeByTools(document, report);
  result += "\r\n" + report;
  if (choice.ByAngle) {
    OptimizeByAngle(document, report);
    result += "\r\n" + report;
  }
  if (choice.ByPosition) {
    OptimizeByPosition(document, report);
    result += "\r\n" + report;
  }
  return result;
}

}  // namespace strovex
