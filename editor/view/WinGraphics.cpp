#include "editor/view/WinGraphics.h"

namespace strovex {

QColor WinColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

QPen WinPen(TColor color, int width, TPenStyle style) {
  QPen pen(WinColor(color), width);
  if (width > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setCapStyle(Qt::FlatCap);  // the end point stays undrawn
  }
  switch (style) {
    case TPenStyle::Solid:
      break;
    case TPenStyle::Dash:
      pen.setDashPattern({18, 6});
      break;
    case TPenStyle::Dot:
      pen.setDashPattern({3, 3});
      break;
    case TPenStyle::DashDot:
      pen.setDashPattern({9, 6, 3, 6});
      break;
    case TPenStyle::DashDotDot:
      pen.setDashPattern({9, 3, 3, 3, 3, 3});
      break;
  }
  return pen;
}

void WinRectangle(QPainter& painter, int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void WinEllipse(QPainter& painter, int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void WinOpaqueLine(QPainter& painter, const QPen& pen, TColor background, int x1, int y1, int x2, int y2) {
  painter.setPen(WinPen(background, 1));
  painter.drawLine(x1, y1, x2, y2);
  painter.setPen(pen);
  painter.drawLine(x1, y1, x2, y2);
}

}  // namespace strovex
