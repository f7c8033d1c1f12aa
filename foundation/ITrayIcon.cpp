/*
 * Keeps one notification-area entry in step with the icon's state through an ITrayIconHost.
 * ShowIcon, HideIcon and UpdateIcon set FShown from what the host accepted, and the frame timer
 * runs only while the icon is both animating and shown. The host reports mouse events through
 * OnMouse into MouseMessage, which picks Click or DblClick from a small table and hands any error
 * to OnError. NextFrame, driven by the timer, advances FFrameIndex and pushes the new frame with
 * UpdateIcon.
 */
#include "foundation/ITrayIcon.h"

#include <algorithm>

#include "foundation/QtTrayIconHost.h"

namespace strovex {

namespace {

// What each mouse event of the entry does; any other event does nothing.
struct TMouseAction {
  TTrayMouse event;
  bool doubleClick;
  Qt::MouseButton button;
};
// LeftDoubleClick goes to DblClick, so its button is unused; Other has no row and is ignored.
constexpr TMouseAction kMouseActions[] = {
    {TTrayMouse::LeftUp, false, Qt::LeftButton},
    {TTrayMouse::LeftDoubleClick, true, Qt::NoButton},
    {TTrayMouse::RightUp, false, Qt::RightButton},
};

}  // namespace

TITrayIcon::TITrayIcon(QObject* owner, std::unique_ptr<ITrayIconHost> host)
    : QObject(owner), FHost(host ? std::move(host) : std::make_unique<TQtTrayIconHost>()) {
  FHost->OnMouse = [this](TTrayMouse event) { MouseMessage(event); };
  FTimer.setInterval(FInterval);
  connect(&FTimer, &QTimer::timeout, this, &TITrayIcon::NextFrame);
}

TITrayIcon::~TITrayIcon() {
  FDestroying = true;
  FAnimating = false;
  FTimer.stop();
  // Detached before HideIcon, so the host holds no callback into this object while it is torn
  // down.
  FHost->OnMouse = nullptr;
  HideIcon();
}

void TITrayIcon::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (value) {
    ShowIcon();
  } else {
    HideIcon();
  }
}

void TITrayIcon::SetHint(const QString& value) {
  if (value == FHint) return;
  FHint = value;
  UpdateIcon();
}

QString TITrayIcon::TipText() const {
  QString tip = FHint.section(QLatin1Char('|'), 0, 0);
  if (tip.size() > kMaxTipLength) {
    // Never split a character that takes two UTF-16 units.
    tip.truncate(tip.at(kMaxTipLength - 1).isHighSurrogate() ? kMaxTipLength - 1 : kMaxTipLength);
  }
  return tip;
}

void TITrayIcon::SetIcon(const QIcon& value) {
  FIcon = value;
  UpdateIcon();
}

void TITrayIcon::SetInterval(uint16_t value) {
  FInterval = value;
  FTimer.setInterval(value);
}

void TITrayIcon::SetAnimated(bool value) {
  const bool wanted = value && !FIcons.isEmpty();
  if (wanted == Animated()) return;
  FAnimating = wanted;
  if (wanted && FShown) {
    FTimer.start();
  } else {
    FTimer.stop();
  }
  FFrameIndex = 0;
  UpdateIcon();
}

QIcon TITrayIcon::CurrentIcon() const {
  if (!FIcons.isEmpty() && Animated()) {
    // FFrameIndex starts at -1 and may outrun a shorter list set by SetIcons; in both cases frame
    // 0 is used.
    const int index = std::max(FFrameIndex, 0);
    return FIcons.at(index < FIcons.size() ? index : 0);
  }
  return FIcon;
}

void TITrayIcon::ShowIcon() {
  // Removing first means Add is never made twice for one entry, and it leaves FShown false when
  // the icon is null.
  HideIcon();
  const QIcon icon = CurrentIcon();
  if (icon.isNull()) return;
  FShown = FHost->Add(icon, TipText());
  if (FShown && FAnimating) FTimer.start();
}

void TITrayIcon::HideIcon() {
  FHost->Remove();
  FShown = false;
  FTimer.stop();  // the animation waits until the entry is shown again
}

void TITrayIcon::UpdateIcon() {
  // Frames removed while animating switch the animation off, which shows the still icon.
  if (FIcons.isEmpty()) SetAnimated(false);
  if (FShown) {
    const QIcon icon = CurrentIcon();
    if (icon.isNull()) {
      HideIcon();
    } else {
      FHost->Modify(icon, TipText());
    }
  } else if (FActive) {
    ShowIcon();
  }
}

void TITrayIcon::NextFrame() {
  if (FDestroying || !FAnimating) return;
  ++FFrameIndex;
  // With three frames the index runs 0, 1, 2, 0.
  if (FFrameIndex >= FIcons.size()) FFrameIndex = 0;
  UpdateIcon();
}

void TITrayIcon::MouseMessage(TTrayMouse event) {
  const auto* action = std::find_if(std::begin(kMouseActions), std::end(kMouseActions),
                                    [event](const TMouseAction& a) { return a.event == event; });
  if (action == std::end(kMouseActions)) return;
  try {
    if (action->doubleClick) {
      DblClick();
    } else {
      Click(action->button);
    }
  } catch (...) {
    // Without a handler the error goes on to the caller of OnMouse.
    if (!OnError) throw;
    OnError(std::current_exception());
  }
}

void TITrayIcon::Click(Qt::MouseButton button) {
  const QPoint pos = FHost->CursorPos();
  if (button == Qt::RightButton && ShowPopup(pos)) return;
  if (OnClick) OnClick(*this, button, Qt::NoModifier, pos.x(), pos.y());
}

bool TITrayIcon::ShowPopup(const QPoint& pos) {
  if (!FActive || !FPopupMenu || !FAutoPopup) return false;
  FHost->PopupMenu(*FPopupMenu, pos);
  return true;
}

void TITrayIcon::DblClick() {
  if (FActive && FPopupMenu) {
    QAction* item = FPopupMenu->defaultAction();
    if (item && FPopupMenu->actions().contains(item)) {
      item->trigger();
      return;
    }
  }
  if (OnDblClick) OnDblClick(*this);
}

}  // namespace strovex
