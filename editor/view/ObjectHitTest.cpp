#include "editor/view/ObjectHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/model/PolyLines.h"
#include "editor/view/ObjectPainter.h"

namespace strovex {

THitAnswer HitTestSegments(const TGrPolyLine& line, bool thin, int x, int y, QPoint origin) {
  const TPolyLines* document = line.Document();
  const double zoom = document ? document->Zoom : 1.0;
  const TEditorSettings defaults;
  const TEditorSettings& settings = document ? document->Settings() : defaults;
  THitAnswer answer;
  answer.X = (x + origin.x()) / zoom;
  answer.Y = (y + origin.y()) / zoom;
  const int pointsPerMm = document ? document->PointsPerMm : 0;
  const double w = thin ? 1.0 : pointsPerMm * line.ToolDiameter * zoom;
  const double c = settings.cCatchDotsPerSegment;
  const int v = settings.cVertexRect;
  const double t = RoundToInt(w / 2) + c;
  const double reach = w + c;
  double best = 2147483647.0;
  int segment = -1;
  // 1. Only probes within a box widened by the stroke and the catch distance: a segment's box, or a box
  // around some of them (whose pixels hold theirs, as rounding keeps the order of coordinates).
  const auto beyond = [&](int x1, int y1, int x2, int y2) {
    return x > std::max(x1, x2) + reach || x < std::min(x1, x2) - reach || y > std::max(y1, y2) + reach || y < std::min(y1, y2) - reach;
  };
  // Segment i, from a to b: whether it ends the search.
  const auto ends = [&](int i, QPoint a, QPoint b) {
    const int x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    if (beyond(x1, y1, x2, y2)) return false;
    if (x1 == x2) {  // 2. vertical
      if (std::abs(x1 - x) > t) return false;
      answer.Kind = (std::abs(y - y1) < v || std::abs(y - y2) < v) ? hkVertex : hkSegment;
      segment = i;
      return true;
    }
    if (y1 == y2) {  // 3. horizontal: ends the search either way
      if (std::abs(y1 - y) <= t) answer.Kind = hkSegment;
      if (std::abs(x - x1) < v || std::abs(x - x2) < v) answer.Kind = hkVertex;
      segment = i;
      return true;
    }
    // 4. Oblique: the horizontal distance from the probe to the segment's line, turned into the
    // perpendicular distance by the sine of the line's angle.
    const double dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const double ax = std::max(x1, x2) - x, by = std::max(y1, y2) - y;
    const double shift = RoundToInt(by * dx / dy);
    const double h = (x2 - x1) * (y2 - y1) >= 0 ? std::abs(ax - shift) : std::abs((dx - ax) - shift);
    const double distance = h * dy / std::hypot(dx, dy);
    if (distance > t) return false;
    const bool nearVertex = std::hypot(x - x1, y - y1) <= v / 2.0 || std::hypot(x - x2, y - y2) <= v / 2.0;
    answer.Kind = nearVertex ? hkVertex : hkSegment;
    if (distance < best) {
      best = distance;
      segment = i;
    }
    return !thin || nearVertex;
  };
  const TVertexStore& vertices = line.Vertices();
  const auto pixel = [&](std::size_t i) { return PixelOf(vertices[i]->X, vertices[i]->Y, zoom, origin); };
  // Segments first to end - 1 in order, until one ends the search.
  const auto walk = [&](std::size_t first, std::size_t end) {
    QPoint b = pixel(first);
    for (std::size_t i = first; i < end; ++i) {
      const QPoint a = b;
      b = pixel(i + 1);
      if (ends(static_cast<int>(i), a, b)) return true;
    }
    return false;
  };
  // A long path is walked through its boxes: a run of segments is skipped where step 1 would skip
  // each of them, and the others come in path order, so the answer is the whole walk's.
  if (const TPathBoxes* boxes = line.PathBoxes()) {
    boxes->Walk(
        [&](const TPathBoxes::TBox& box) {
          const QPoint least = PixelOf(box.Left, box.Top, zoom, origin), greatest = PixelOf(box.Right, box.Bottom, zoom, origin);
          return !beyond(least.x(), least.y(), greatest.x(), greatest.y());
        },
        walk);
  } else if (vertices.size() >= 2) {
    walk(0, vertices.size() - 1);
  }
  answer.Segment = segment + 1;
  return answer;
}

bool HitTestDrill(const TGrDrill& drill, int x, int y, QPoint origin) {
  const double zoom = drill.Document() ? drill.Document()->Zoom : 1.0;
  const QPoint centre = PixelOf(drill.X, drill.Y, zoom, origin);
  int half = RoundToInt(drill.Margin * 0.5);
  if (half <= 2) half = drill.Margin;
  return centre.x() - half < x && x < centre.x() + half && centre.y() - half < y && y < centre.y() + half;
}

bool HitTestObject(const TGrObj& object, int x, int y, QPoint origin) {
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) return HitTestSegments(*line, false, x, y, origin).Kind != hkNothing;
  if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) return HitTestDrill(*drill, x, y, origin);
  return false;
}

void PrepareHitTest(const TGrObj& object) {
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) line->PathBoxes();
}

}  // namespace strovex
