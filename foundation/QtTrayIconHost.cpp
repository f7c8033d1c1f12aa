/*
 * Shows one QSystemTrayIcon for the ITrayIconHost interface and turns its activations into
 * TTrayMouse events. The constructor connects the activated signal once, mapping a click, a double
 * click and a context request to LeftUp, LeftDoubleClick and RightUp, and anything else to Other.
 * Modify changes icon and tip without showing or hiding the icon.
 */
#include "foundation/QtTrayIconHost.h"

#include <QCursor>

namespace strovex {

TQtTrayIconHost::TQtTrayIconHost() {
  QObject::connect(&FTray, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    if (!OnMouse) return;
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        OnMouse(TTrayMouse::LeftUp);
        break;
      case QSystemTrayIcon::DoubleClick:
        OnMouse(TTrayMouse::LeftDoubleClick);
        break;
      case QSystemTrayIcon::Context:
        OnMouse(TTrayMouse::RightUp);
        break;
      default:
        OnMouse(TTrayMouse::Other);
        break;
    }
  });
}

bool TQtTrayIconHost::Add(const QIcon& icon, const QString& tip) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  FTray.setIcon(icon);
  FTray.setToolTip(tip);
  FTray.show();
  // True only when a tray exists and the icon actually became visible.
  return FTray.isVisible();
}

void TQtTrayIconHost::Modify(const QIcon& icon, const QString& tip) {
  FTray.setIcon(icon);
  FTray.setToolTip(tip);
}

void TQtTrayIconHost::Remove() { FTray.hide(); }

QPoint TQtTrayIconHost::CursorPos() const { return QCursor::pos(); }

// Without a message loop of its own: the program (a running job, its pause key) goes on while it is open.
void TQtTrayIconHost::PopupMenu(QMenu& menu, const QPoint& pos) { menu.popup(pos); }

}  // namespace strovex
