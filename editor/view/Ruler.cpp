#include "editor/view/Ruler.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "editor/model/PolyLines.h"
#include "editor/view/GridStep.h"
#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

namespace {

constexpr int Thickness = 20;
// The least room, in pixels, between two labels.
constexpr int LabelGap = 6;

}  // namespace

TRuler::TRuler(QWidget* parent) : QWidget(parent) {
  QFont font("Times New Roman");
  font.setPointSize(8);
  setFont(font);
  SetVertical(false);
}

void TRuler::SetView(TVectorsView* view) {
  if (FView) disconnect(FView, nullptr, this, nullptr);
  FView = view;
  if (view) {
    connect(view, &TVectorsView::ScrollChanged, this, [this](Qt::Orientation orientation) {
      if ((orientation == Qt::Vertical) == FVertical) update();
    });
    connect(view, &TVectorsView::CursorMoved, this, [this](int x, int y) { DrawCursorLine(FVertical ? y : x); });
  }
  update();
}

void TRuler::SetVertical(bool on) {
  FVertical = on;
  if (on) {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedWidth(Thickness);
    SetOffset(0);
  } else {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedHeight(Thickness);
  }
  update();
}

int TRuler::ScrollPosition() const { return FView ? FView->ScrollPosition(FVertical ? Qt::Vertical : Qt::Horizontal) : 0; }

QRect TRuler::CursorLineRect(int position) const {
  const int at = position + FOffset - ScrollPosition();
  return FVertical ? QRect(0, at, Thickness, 1) : QRect(at, 0, 1, Thickness);
}

void TRuler::DrawCursorLine(int position) {
  if (position < 0) return;
  if (FCursorLinePos >= 0) update(CursorLineRect(FCursorLinePos));
  FCursorLinePos = position;
  update(CursorLineRect(position));
}

void TRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const TPolyLines* document = FView ? FView->Document() : nullptr;
  const double zoom = FView ? FView->WindowZoom() : 0;
  if (!document || zoom == 0) return;
  const int unit = FView->Settings().RullerInMM ? document->PointsPerMm : 1;
  const TGridStep step = ChooseGridStep(zoom, unit);
  const double major = step.Step * zoom, minor = major / 10;
  const int p = ScrollPosition();
  const Qt::Orientation along = FVertical ? Qt::Vertical : Qt::Horizontal;
  const int first = FVertical ? 0 : static_cast<int>(std::trunc(p / major));
  const int last = RoundToInt(FView->ScrollRange(along) / major) + 1;
  const int pageHeight = RoundToInt(document->PageHeight * zoom);
  const QFontMetrics metrics(font());
  const auto labelText = [&](int k) { return QString::fromStdString(FormatRulerLabel(k * step.Step / unit, step.Decimals)); };
  // The labels of a large page are long: they stand on every n-th division only, so that they stay
  // apart (the widest ones are at the ends of the range).
  const int widest = std::max(metrics.horizontalAdvance(labelText(first)), metrics.horizontalAdvance(labelText(last)));
  const int every = RulerLabelEvery(major, widest, LabelGap);
  // Only the divisions whose ticks or labels reach the ruler are drawn: a zoomed page has thousands.
  // Along the ruler a division's marks lie between its distance from the origin (k - 1) x major and
  // k x major, and a label reaches half its width beyond its tick.
  const double origin = FVertical ? pageHeight - FOffset - p : FOffset - p;
  const double reach = widest + 2, extent = FVertical ? height() : width();
  const double nearest = FVertical ? origin - extent - reach : -origin - reach;
  const double farthest = FVertical ? origin + reach : extent - origin + reach;
  const int from = std::max(first, static_cast<int>(std::clamp(std::floor(nearest / major), -1e9, 1e9)));
  const int to = std::min(last, static_cast<int>(std::clamp(std::floor(farthest / major) + 1, -1e9, 1e9)));

  painter.setPen(WinPen(clBlack, 1));
  painter.setBrush(Qt::NoBrush);
  if (FVertical)
    WinRectangle(painter, 0, FOffset, 1, height());
  else
    WinRectangle(painter, FOffset, 0, width(), 1);
  for (int k = from; k <= to; ++k)
    for (int i = 0; i <= 10; ++i) {
      const int tick = (i % 5 == 0) ? 5 : 3;
      const bool labelled = i == 10 && k % every == 0;
      const QString label = labelled ? labelText(k) : QString();
      if (FVertical) {
        const int y = pageHeight - RoundToInt(i * minor + FOffset + (k - 1) * major) - p;
        painter.drawLine(0, y, tick, y);
        if (i != 10) continue;
        painter.drawLine(0, y, 8, y);
        if (!labelled) continue;
        const int textWidth = metrics.horizontalAdvance(label);
        painter.save();
        painter.translate(8, y + textWidth / 2);
        painter.rotate(-90);
        painter.drawText(0, metrics.ascent(), label);
        painter.restore();
      } else {
        const int x = RoundToInt(i * minor + (k - 1) * major) + FOffset - p;
        if (x < FOffset) continue;
        painter.drawLine(x, 0, x, tick);
        if (i != 10) continue;
        painter.drawLine(x, 0, x, 8);
        if (!labelled) continue;
        painter.drawText(x - metrics.horizontalAdvance(label) / 2, 8 + metrics.ascent(), label);
      }
    }
  if (FCursorLinePos >= 0) {
    // The cursor line inverts the ruler beneath it (blue on white, yellow over the black ticks).
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(WinPen(clBlue, 1, TPenStyle::Dot));
    const QRect line = CursorLineRect(FCursorLinePos);
    if (FVertical)
      painter.drawLine(0, line.top(), Thickness, line.top());
    else
      painter.drawLine(line.left(), 0, line.left(), Thickness);
  }
}

}  // namespace strovex
