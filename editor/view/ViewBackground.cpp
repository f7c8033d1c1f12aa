/*
 * Paints what lies under the objects: a dotted grid spaced by the zoom, and a travel path from the
 * page's bottom left corner through each object's first and last point and back.
 */
#include "editor/view/ViewBackground.h"

#include <cmath>

#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/view/GridStep.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

void PaintGrid(QPainter& painter, double zoom, int scroll, QPoint range, int pageHeight) {
  // A zero zoom would make the major step zero, and the line counts below divide by it, so nothing
  // is drawn.
  if (zoom == 0) return;
  const double major = ChooseGridStep(zoom).Step * zoom;
  const double minor = major / 10;
  painter.setPen(WinPen(0xC08080, 1, TPenStyle::Dot));
  const int lastColumn = RoundToInt(range.x() / major) + 1;
  // The columns start at the visible scroll position; the rows run from the page's bottom edge.
  for (int k = static_cast<int>(std::trunc(scroll / major)); k <= lastColumn; ++k)
    for (int i : {0, 5, 10}) {
      // The offsets 0, 5 and 10 minor steps put lines at a cell's start, middle and end. With
      // major 50 and k 2, they fall at x 49, 74 and 99, so neighbouring cells draw their shared
      // edge twice.
      const int x = RoundToInt(i * minor + (k - 1) * major) - 1;
      WinLine(painter, x, 0, x, 65535);
    }
  const int lastRow = RoundToInt(range.y() / major) + 1;
  for (int k = 0; k <= lastRow; ++k)
    for (int i : {0, 5, 10}) {
      // Rows are measured up from pageHeight, so y falls as k grows.
      const int y = pageHeight - RoundToInt(i * minor + (k - 1) * major) - 1;
      WinLine(painter, 0, y, 65535, y);
    }
}

void DrawPathArrow(QPainter& painter, QPoint from, QPoint to) {
  if (from == to) return;
  painter.setPen(WinPen(clBlue, 2));
  const auto arrow = ArrowPoints(from, to, 1.5);
  painter.drawPolyline(arrow.data(), 3);
}

bool PaintTravelPath(QPainter& painter, const TPolyLines& document) {
  // Returns false without drawing anything when painting is off or the document is empty.
  if (!PaintingEnabled || PaintingSuspended || document.Count() == 0) return false;
  const double zoom = document.Zoom;
  auto pixel = [zoom](const TRealPoint& p) { return QPoint(RoundToInt(p.X * zoom), RoundToInt(p.Y * zoom)); };
  // Screen y grows downwards, so the bottom left corner lies at PageHeight times zoom.
  const QPoint home(0, RoundToInt(document.PageHeight * zoom));
  const QPen travel = WinPen(clBlue, 1, TPenStyle::Dash);
  QPoint at = home;
  bool skipped = false;
  for (int i = 0; i < document.Count(); ++i) {
    const TGrObj* object = document.Objects(i);
    const auto* polyline = dynamic_cast<const TGrPolyLine*>(object);
    // Only polylines are checked for being empty. When one is skipped, `at` keeps the previous
    // end.
    if (polyline && polyline->VertexCount() == 0) {
      skipped = true;
      continue;
    }
    const QPoint first = pixel(object->GetFirstPoint());
    painter.setPen(travel);
    painter.drawLine(at, first);
    DrawPathArrow(painter, at, first);
    // The next travel segment starts from this object's last point.
    at = pixel(object->GetLastPoint());
  }
  painter.setPen(WinPen(clBlue, 1, TPenStyle::DashDotDot));
  painter.drawLine(at, home);
  DrawPathArrow(painter, at, home);
  return skipped;
}

}  // namespace strovex
