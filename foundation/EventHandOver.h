#pragma once
// Long work on the main thread of a program with windows hands control to the event loop now and then
// (platform/EventPacer.h), so that the windows paint and the desktop's requests are answered. The
// operator's keys and clicks wait until the work is done: what the work changes (a drawing half read, a
// plug-in in the middle of an import) must not be closed, edited or asked for another file meanwhile.

#include <QCoreApplication>
#include <QThread>

#include "platform/EventPacer.h"

namespace strovex {

// A pacer for work on the application's main thread; one that hands over to nothing elsewhere or
// without an application object.
inline TEventPacer MainThreadPacer() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return {};
  return TEventPacer([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

}  // namespace strovex
