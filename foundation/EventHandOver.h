#pragma once
// Long work on the main thread of a program with windows hands control to the event loop now and then
// (platform/EventPacer.h), so that the windows paint and the desktop's requests are answered. The
// operator's keys and clicks wait until the work is done: what the work changes (a drawing half read, a
// plug-in in the middle of an import) must not be closed, edited or asked for another file meanwhile.
// For the same reason a request to close a main window or a window inside one (the desktop's close
// button of the frame, or Alt+F4) waits too: it is refused while control is handed over and asked again
// afterwards, and so it takes effect once the work is done.

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <vector>

#include "platform/EventPacer.h"

namespace strovex {

// Holds back the requests to close a main window or a window inside one while it is installed on the
// application, and asks for each again when it goes (from the event loop, after the work that called
// the hand-over has had its turn again).
class THeldCloses : public QObject {
 public:
  THeldCloses() { QCoreApplication::instance()->installEventFilter(this); }
  ~THeldCloses() override {
    for (const QPointer<QWidget>& widget : FHeld)
      if (widget) QMetaObject::invokeMethod(widget, [widget] { widget->close(); }, Qt::QueuedConnection);
  }
  THeldCloses(const THeldCloses&) = delete;
  THeldCloses& operator=(const THeldCloses&) = delete;

  // Holds a request to close the widget that came another way.
  void Hold(QWidget* widget) { FHeld.emplace_back(widget); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->windowType() != Qt::Window && widget->windowType() != Qt::SubWindow) return false;
    event->ignore();
    Hold(widget);
    return true;
  }

 private:
  std::vector<QPointer<QWidget>> FHeld;
};

// Handles the events waiting now, but the operator's input and requests to close windows (see above).
// For the main thread of a program with an application object.
inline void HandOverToEventLoop() {
  THeldCloses held;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A pacer for work on the application's main thread; one that hands over to nothing elsewhere or
// without an application object.
inline TEventPacer MainThreadPacer() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return {};
  return TEventPacer(HandOverToEventLoop);
}

}  // namespace strovex
