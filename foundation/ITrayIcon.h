#pragma once
// One icon in the notification area, with a tip, a popup menu on the right button, a default action on
// double click, and an error animation that cycles through the frames of Icons every Interval milliseconds
// (a timer on the main thread; one animation at a time; switching it off shows the still icon at once).
//
// The entry appears at the first update (setting Icon or Hint) while Active. Where the desktop has no
// notification area the entry is never Shown, but the object keeps all its state (Active, Hint, Icon,
// Animated): a program must then not hide its only window, since the icon is no way back to it.

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "foundation/ITrayIconHost.h"

namespace strovex {

class TITrayIcon : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxTipLength = 63;
  static constexpr uint16_t kDefaultInterval = 150;

  // Without a host, the desktop's notification area (TQtTrayIconHost).
  explicit TITrayIcon(QObject* owner = nullptr, std::unique_ptr<ITrayIconHost> host = nullptr);
  ~TITrayIcon() override;

  bool Active() const { return FActive; }
  void SetActive(bool value);
  // The tip shows only the text before the first "|", cut to 63 characters.
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value);
  QString TipText() const;
  const QIcon& Icon() const { return FIcon; }
  void SetIcon(const QIcon& value);
  // The frames of the animation; stored as given, shown from the next frame or update on.
  const QList<QIcon>& Icons() const { return FIcons; }
  void SetIcons(const QList<QIcon>& value) { FIcons = value; }
  // True only while the animation is on; switching it on without frames leaves it off.
  bool Animated() const { return FAnimating; }
  void SetAnimated(bool value);
  uint16_t Interval() const { return FInterval; }
  void SetInterval(uint16_t value);
  // Not owned; forgotten when the menu is destroyed.
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* value) { FPopupMenu = value; }
  // The menu's automatic popup: when off, a right click goes to OnClick instead of showing the menu.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }

  // The entry is in the notification area (see the note above).
  bool Shown() const { return FShown; }
  int FrameIndex() const { return FFrameIndex; }

  // Click handler: this icon, the button, the shift state (always empty) and the cursor position.
  std::function<void(TITrayIcon&, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnClick;
  std::function<void(TITrayIcon&)> OnDblClick;
  // Receives an error raised while a mouse event is handled; without it the error propagates to the
  // application's event handling.
  std::function<void(std::exception_ptr)> OnError;

 protected:
  // A right click shows the popup menu when it can; other clicks, and a right click without a menu to
  // show, go to OnClick.
  virtual void Click(Qt::MouseButton button);
  // Runs the menu's default item; only without one, OnDblClick.
  virtual void DblClick();

 private:
  QIcon CurrentIcon() const;
  void ShowIcon();
  void HideIcon();
  void UpdateIcon();
  bool ShowPopup(const QPoint& pos);
  void NextFrame();
  void MouseMessage(TTrayMouse event);

  std::unique_ptr<ITrayIconHost> FHost;
  bool FActive = true;
  QString FHint;
  QIcon FIcon;
  QList<QIcon> FIcons;
  uint16_t FInterval = kDefaultInterval;
  QPointer<QMenu> FPopupMenu;
  bool FAutoPopup = true;
  bool FShown = false;
  bool FAnimating = false;
  int FFrameIndex = -1;
  QTimer FTimer;  // runs while animating and shown
  bool FDestroying = false;
};

}  // namespace strovex
