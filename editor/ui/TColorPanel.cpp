/*
 * Converts between $BBGGRR colour values and QColor, and implements the colour panel. The panel
 * shows its value as the palette's window colour, and a left-button release inside it or the space
 * bar calls OnClick when one is set.
 */
#include "editor/ui/TColorPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace strovex {

// Red is the low byte, so 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives QColor(0, 0, 255).
QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

TColor ToColorValue(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) | (static_cast<TColor>(color.blue()) << 16);
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);  // reachable with Tab; the space bar opens the colour window
  setCursor(Qt::PointingHandCursor);
  setMinimumSize(48, 22);
  SetColorValue(0);
}

void TColorPanel::SetColorValue(TColor color) {
  FColor = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release still over the panel counts, so a press dragged off the panel before release
  // does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

void TColorPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && OnClick) {
    OnClick();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace strovex
