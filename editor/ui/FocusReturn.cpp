#include "editor/ui/FocusReturn.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace strovex {

void TakeBackFocus(QWidget& target) {
  // A pop-up that does not close keeps its place: nothing more can be done for it.
  while (QWidget* popup = QApplication::activePopupWidget())
    if (!popup->close()) break;
  QWidget* window = target.window();
  if (QApplication::activeWindow() != window && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle())
    QApplication::setActiveWindow(window);
  QWidget* focus = QApplication::focusWidget();
  if (focus != &target && !target.isAncestorOf(focus)) target.setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace strovex
