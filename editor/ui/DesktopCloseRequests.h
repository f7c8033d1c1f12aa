#pragma once
// The desktop's request to close the editor's frame, made while control is handed over during an open.
// On X11 Qt counts that request as the operator's input: a hand-over that leaves input waiting leaves
// the request in the X queue too, and it arrives in the event loop that comes next. When that loop is a
// modal window's ("Missing Tools", an error box), Qt drops a request to close a window the modal window
// blocks, before any event filter sees it. While installed, this takes such requests to close a main
// window out of the X queue as they arrive and hands them to a THeldCloses, which asks for the close
// again once it goes. Elsewhere than on X11 it does nothing.

#include <QAbstractNativeEventFilter>

#include <cstdint>

#include "foundation/EventHandOver.h"

namespace strovex {

class TDesktopCloseRequests : public QAbstractNativeEventFilter {
 public:
  explicit TDesktopCloseRequests(THeldCloses& held);
  ~TDesktopCloseRequests() override;
  TDesktopCloseRequests(const TDesktopCloseRequests&) = delete;
  TDesktopCloseRequests& operator=(const TDesktopCloseRequests&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  THeldCloses& FHeld;
  bool FInstalled = false;
  uint32_t FProtocols = 0, FDeleteWindow = 0;  // the X atoms WM_PROTOCOLS and WM_DELETE_WINDOW
};

}  // namespace strovex
