#pragma once
// The notification area as the tray icon sees it: one entry with an icon and a tip, the entry's mouse
// events, the cursor position and a menu shown at a point. TQtTrayIconHost is the desktop's; tests put a
// recording host in its place and run without a desktop.

#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <functional>

namespace strovex {

// The mouse events of the entry, as the notification area reports them. A double click arrives as
// LeftUp, LeftDoubleClick, LeftUp.
enum class TTrayMouse { LeftUp, LeftDoubleClick, RightUp, Other };

class ITrayIconHost {
 public:
  virtual ~ITrayIconHost() = default;

  // Puts the entry into the notification area. False when it was not accepted, as on a desktop without a
  // notification area: the entry is then not visible, and a program must not hide its only window.
  virtual bool Add(const QIcon& icon, const QString& tip) = 0;
  virtual void Modify(const QIcon& icon, const QString& tip) = 0;
  virtual void Remove() = 0;
  virtual QPoint CursorPos() const = 0;
  // Shows the menu at pos and returns at once; the menu stays open until it is chosen from or dismissed.
  virtual void PopupMenu(QMenu& menu, const QPoint& pos) = 0;

  // Set by the icon that owns the host; the host reports the entry's mouse events through it.
  std::function<void(TTrayMouse)> OnMouse;
};

}  // namespace strovex
