/*
 * Draws a speed-over-time staircase on a framed base background. The speed climbs in five equal
 * segments over the first 28% of the plotting area, holds at the top, and falls again in five
 * segments over the last 28%. Dashed lines and "ramp" labels mark where each ramp ends and begins.
 */
#include "controller/ui/TRampPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace strovex {

TRampPicture::TRampPicture(QWidget* parent) : QWidget(parent) { setMinimumSize(220, 90); }

void TRampPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Margins leave room above the area for the "speed" label and below it for the "time" and "ramp"
  // labels.
  const QRectF area = QRectF(rect()).adjusted(14, 24, -10, -22);
  p.fillRect(rect(), palette().base());
  p.setPen(QPen(palette().color(QPalette::Mid), 1));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

  // Axes: speed upwards, time to the right.
  p.setPen(QPen(palette().color(QPalette::Text), 1.2));
  p.drawLine(area.bottomLeft(), area.topLeft());
  p.drawLine(area.bottomLeft(), area.bottomRight());
  p.drawText(QRectF(area.left() + 4, 4, 80, 16), Qt::AlignLeft, tr("speed"));
  p.drawText(QRectF(area.right() - 60, area.bottom() + 4, 60, 16), Qt::AlignRight, tr("time"));

  // A staircase: each segment runs a fixed number of steps at one speed.
  const int segments = 5;
  // At the 220×90 minimum size, the area is 196×44. That gives rampWidth 54.88, stepWidth about
  // 10.98, top 28, bottom 68 and stepHeight 8.
  const double rampWidth = area.width() * 0.28;
  const double stepWidth = rampWidth / segments;
  const double top = area.top() + 4;
  const double stepHeight = (area.bottom() - top) / segments;
  QPainterPath path(area.bottomLeft());
  double x = area.left();
  // Each segment rises one stepHeight at the current x and then runs one stepWidth. After the
  // fifth segment the path stands at top, at left+rampWidth.
  for (int i = 1; i <= segments; ++i) {
    path.lineTo(x, area.bottom() - i * stepHeight);
    x += stepWidth;
    path.lineTo(x, area.bottom() - i * stepHeight);
  }
  const double fallStart = area.right() - rampWidth;
  path.lineTo(fallStart, top);
  x = fallStart;
  // The fall mirrors the rise: it drops at the start of each segment, first from top to level 4,
  // and its last run ends on the bottom at area.right().
  for (int i = segments - 1; i >= 0; --i) {
    x += stepWidth;
    path.lineTo(x - stepWidth, area.bottom() - i * stepHeight);
    path.lineTo(x, area.bottom() - i * stepHeight);
  }
  p.setPen(QPen(QColor(0, 0, 160), 2));
  p.drawPath(path);

  p.setPen(QPen(QColor(128, 0, 0), 1, Qt::DashLine));
  p.drawLine(QPointF(area.left() + rampWidth, area.bottom()), QPointF(area.left() + rampWidth, top));
  p.drawLine(QPointF(fallStart, area.bottom()), QPointF(fallStart, top));
  p.setPen(palette().color(QPalette::Text));
  p.drawText(QRectF(area.left(), area.bottom() + 4, rampWidth, 16), Qt::AlignCenter, tr("ramp"));
  p.drawText(QRectF(fallStart, area.bottom() + 4, rampWidth, 16), Qt::AlignCenter, tr("ramp"));
}

}  // namespace strovex
