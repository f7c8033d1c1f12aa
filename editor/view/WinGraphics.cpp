#include "editor/view/WinGraphics.h"

#include <algorithm>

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

namespace {

bool Styled(const QPen& pen) { return pen.style() == Qt::CustomDashLine; }

// Draws the pixels first..last (first <= last) of a horizontal or vertical line at `across`, its dash
// pattern advanced by `phase` pixels at `first`. The line is cut to the painter's clip here, with the
// pattern moved on by what was cut, so that the painter never cuts it and restarts the pattern.
void AxisLine(QPainter& painter, bool horizontal, int across, int first, int last, int phase) {
  if (painter.hasClipping()) {
    const QRect clip = painter.clipBoundingRect().toAlignedRect();
    if (across < (horizontal ? clip.top() : clip.left()) || across > (horizontal ? clip.bottom() : clip.right())) return;
    const int low = horizontal ? clip.left() : clip.top(), high = horizontal ? clip.right() : clip.bottom();
    if (first < low) {
      phase += low - first;
      first = low;
    }
    last = std::min(last, high);
  }
  if (first > last) return;
  const QPen original = painter.pen();
  QPen pen = original;
  pen.setDashOffset(pen.dashOffset() + phase);
  painter.setPen(pen);
  if (horizontal)
    painter.drawLine(first, across, last + 1, across);
  else
    painter.drawLine(across, first, across, last + 1);
  painter.setPen(original);
}

}  // namespace

void WinLine(QPainter& painter, int x1, int y1, int x2, int y2) {
  if (!Styled(painter.pen()) || (x1 != x2 && y1 != y2) || (x1 == x2 && y1 == y2)) {
    painter.drawLine(x1, y1, x2, y2);
    return;
  }
  // The pixels from the start up to the end, which is left out, in increasing order.
  const bool horizontal = y1 == y2;
  const int from = horizontal ? x1 : y1, to = horizontal ? x2 : y2;
  AxisLine(painter, horizontal, horizontal ? y1 : x1, std::min(from, to + 1), std::max(from, to - 1), 0);
}

void WinRectangle(QPainter& painter, int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  if (!Styled(painter.pen())) {
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return;
  }
  const QPen pen = painter.pen();
  painter.setPen(Qt::NoPen);
  painter.drawRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2));
  painter.setPen(pen);
  const int w = right - left - 1, h = bottom - top - 1;
  AxisLine(painter, true, top, left, right - 2, 0);
  AxisLine(painter, false, right - 1, top, bottom - 2, w);
  AxisLine(painter, true, bottom - 1, left + 1, right - 1, w + h);
  AxisLine(painter, false, left, top + 1, bottom - 1, 2 * w + h);
}

void WinEllipse(QPainter& painter, int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

}  // namespace strovex
