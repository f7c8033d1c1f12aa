#include "editor/view/ObjectPainter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

namespace {

// Rounds like RoundToInt (halves to the even neighbour) but in double arithmetic and without raising:
// painting converts millions of points, each within an object whose pixel bounds RoundToInt has
// already accepted, so only a stray value needs clamping, and a failure must not stop the drawing.
int PixelRound(double value) {
  if (!(value > -2147483648.0)) return INT_MIN;  // also NaN
  if (value >= 2147483647.0) return INT_MAX;
  int64_t lower = static_cast<int64_t>(value);  // towards zero, then down to the floor
  if (static_cast<double>(lower) > value) --lower;
  const double fraction = value - static_cast<double>(lower);
  const int64_t rounded = fraction > 0.5 || (fraction == 0.5 && (lower & 1) != 0) ? lower + 1 : lower;
  return static_cast<int>(std::min<int64_t>(rounded, INT_MAX));
}

double ZoomOf(const TGrObj& object) { return object.Document() ? object.Document()->Zoom : 1.0; }

bool CutSegment(const TGrPolyLine& line, int i) { return line.Vertex(i)->PenDown || line.Vertex(i - 1)->PenDown; }

// Draws the path through `points` run by run: consecutive segments of one kind share one stroke.
template <class PenOf>
void DrawRuns(QPainter& painter, const TGrPolyLine& line, const std::vector<QPoint>& points, PenOf penOf) {
  const int n = static_cast<int>(points.size());
  int start = 0;
  while (start < n - 1) {
    const bool cut = CutSegment(line, start + 1);
    int end = start + 1;
    while (end < n - 1 && CutSegment(line, end + 1) == cut) ++end;
    painter.setPen(penOf(cut));
    painter.drawPolyline(points.data() + start, end - start + 1);
    start = end;
  }
}

std::vector<QPoint>& PointBuffer() {
  static std::vector<QPoint> buffer;
  return buffer;
}

void PaintPolyLine(QPainter& painter, const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context) {
  const int n = line.VertexCount();
  if (n < 2) return;
  const double zoom = ZoomOf(line);
  std::vector<QPoint>& points = PointBuffer();
  points.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = PixelOf(line.Vertex(i)->X, line.Vertex(i)->Y, zoom, origin);

  const int width = StrokeWidth(line, context.PathMode);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setBrush(Qt::NoBrush);
  static const QPen travelPen = WinPen(clBlue, 1, TPenStyle::Dot);
  const QPen cutPen = WinPen(line.Color, width);
  DrawRuns(painter, line, points, [&](bool cut) { return cut ? cutPen : travelPen; });

  if (context.PathMode) {
    painter.setPen(WinPen(static_cast<TColor>(context.ArrowColor), 1));
    painter.setBrush(Qt::white);
    for (int i = 1; i < n; ++i) {
      const QPoint from = points[static_cast<std::size_t>(i - 1)], to = points[static_cast<std::size_t>(i)];
      if (from == to) continue;
      const auto arrow = ArrowPoints(from, to, 1);
      painter.drawPolyline(arrow.data(), 3);
    }
  }
  if (context.LineSkeleton && width > 3) {
    const QPen cutDots = WinPen(clWhite, 1, TPenStyle::Dot), travelDots = WinPen(clBlue, 1, TPenStyle::Dot);
    for (int i = 1; i < n; ++i) {
      const bool cut = CutSegment(line, i);
      const QPoint a = points[static_cast<std::size_t>(i - 1)], b = points[static_cast<std::size_t>(i)];
      WinOpaqueLine(painter, cut ? cutDots : travelDots, cut ? clBlack : clWhite, a.x(), a.y(), b.x(), b.y());
    }
  }
}

// The half-length of a drill's cross: round(Margin / 2), or Margin when that is 2 or less.
int CrossHalf(const TGrObj& drill) {
  const int half = PixelRound(drill.Margin / 2.0);
  return half <= 2 ? drill.Margin : half;
}

void DrawDrillMark(QPainter& painter, QPoint centre, int radius, int cross, const QPen& crossPen) {
  WinEllipse(painter, centre.x() - radius, centre.y() - radius, centre.x() + radius, centre.y() + radius);
  painter.setPen(crossPen);
  WinLine(painter, centre.x(), centre.y() - cross, centre.x(), centre.y() + cross);
  WinLine(painter, centre.x() - cross, centre.y(), centre.x() + cross, centre.y());
}

int DrillRadius(const TGrDrill& drill, bool pathMode) { return std::max(1, StrokeWidth(drill, pathMode) / 2); }

void PaintDrill(QPainter& painter, const TGrDrill& drill, QPoint origin, const TObjectPaintContext& context) {
  const QPoint centre = PixelOf(drill.X, drill.Y, ZoomOf(drill), origin);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(WinPen(clBlue, 1));
  painter.setBrush(WinColor(drill.Color));
  DrawDrillMark(painter, centre, DrillRadius(drill, context.PathMode), CrossHalf(drill), WinPen(clBlue, 1, TPenStyle::Dot));
}

QPoint MapIntoFrame(double x, double y, double zoom, const TFrameStretch& f) {
  return {PixelRound((x * zoom - f.OldLeft) * f.NewWidth / f.OldWidth), PixelRound((y * zoom - f.OldTop) * f.NewHeight / f.OldHeight)};
}

}  // namespace

QPoint PixelOf(double x, double y, double zoom, QPoint origin) {
  return {PixelRound(x * zoom) - origin.x(), PixelRound(y * zoom) - origin.y()};
}

int StrokeWidth(const TGrObj& object, bool pathMode) {
  if (pathMode) return dynamic_cast<const TGrDrill*>(&object) ? 2 : 1;
  const int pointsPerMm = object.Document() ? object.Document()->PointsPerMm : 0;
  return PixelRound(pointsPerMm * object.ToolDiameter * ZoomOf(object));
}

std::array<QPoint, 3> ArrowPoints(QPointF from, QPointF to, double scale) {
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  const double length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  const std::array<QPointF, 3> shape{QPointF(-6, 3), QPointF(0, 0), QPointF(-6, -3)};
  std::array<QPoint, 3> points;
  for (std::size_t i = 0; i < 3; ++i) {
    const double px = shape[i].x(), py = shape[i].y();
    points[i] = QPoint(PixelRound(scale * (px * ux - py * uy)) + static_cast<int>(to.x()),
                       PixelRound(scale * (px * uy + py * ux)) + static_cast<int>(to.y()));
  }
  return points;
}

void PaintObject(QPainter& painter, const TGrObj& object, QPoint origin, const TObjectPaintContext& context) {
  if (!PaintingEnabled || PaintingSuspended || object.IsEditing()) return;
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object))
    PaintPolyLine(painter, *line, origin, context);
  else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object))
    PaintDrill(painter, *drill, origin, context);
}

void PaintInSelection(QPainter& painter, const TGrObj& object, const TFrameStretch& frame, bool frameMoving) {
  if (!PaintingEnabled) return;
  const double zoom = ZoomOf(object);
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) {
    if (!frameMoving || line->VertexCount() == 0) return;
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(line->VertexCount()));
    for (int i = 0; i < line->VertexCount(); ++i) points.push_back(MapIntoFrame(line->Vertex(i)->X, line->Vertex(i)->Y, zoom, frame));
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    const QPen cutPen = WinPen(line->Color, 1), travelPen = WinPen(clBlue, 1, TPenStyle::Dot);
    DrawRuns(painter, *line, points, [&](bool cut) { return cut ? cutPen : travelPen; });
    painter.setPen(WinPen(clGreen, 1));
    for (const QPoint& p : points) WinRectangle(painter, p.x() - 1, p.y() - 1, p.x() + 1, p.y() + 1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(WinPen(clBlue, 1));
    painter.setBrush(Qt::NoBrush);
    DrawDrillMark(painter, MapIntoFrame(drill->X, drill->Y, zoom, frame), DrillRadius(*drill, false), CrossHalf(*drill),
                  WinPen(clBlue, 1, TPenStyle::Dot));
  }
}

void PaintInEditFrame(QPainter& painter, const TGrObj& object, const std::vector<TRealPoint>& handles, QPoint origin) {
  if (!PaintingEnabled) return;
  const double zoom = ZoomOf(object);
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) {
    if (handles.size() < 2 || static_cast<int>(handles.size()) != line->VertexCount()) return;
    std::vector<QPoint> points;
    points.reserve(handles.size());
    for (const TRealPoint& h : handles) points.push_back(PixelOf(h.X, h.Y, zoom, origin));
    const TColor color = (line->Flags & ofSelected) ? clBlue : clBlack;
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    const QPen cutPen = WinPen(color, 1), travelPen = WinPen(color, 1, TPenStyle::Dot);
    DrawRuns(painter, *line, points, [&](bool cut) { return cut ? cutPen : travelPen; });
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
    const QPen outline = WinPen(drill->Color, 1, TPenStyle::Dot);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    DrawDrillMark(painter, PixelOf(drill->X, drill->Y, zoom, origin), DrillRadius(*drill, false), CrossHalf(*drill), outline);
  }
}

}  // namespace strovex
