/*
 * Catches the window manager's request to close one of the editor's main windows on X11 and hands
 * it to a THeldCloses, before Qt's event handling can drop it. The constructor looks up the two
 * atoms that mark such a request and installs the filter only when both are found, so the
 * destructor removes it only then. Each X event is then matched against those atoms and the native
 * id of a top-level window.
 */
#include "editor/ui/DesktopCloseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace strovex {

namespace {

uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
  // Asks with only_if_exists set, so an unknown name yields 0 rather than a new atom; a failed
  // request also yields 0, and the reply is freed either way.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const uint32_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

}  // namespace

TDesktopCloseRequests::TDesktopCloseRequests(THeldCloses& held) : FHeld(held) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  FProtocols = InternAtom(x11->connection(), "WM_PROTOCOLS");
  FDeleteWindow = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
  if (!FProtocols || !FDeleteWindow) return;
  app->installNativeEventFilter(this);
  FInstalled = true;
}

TDesktopCloseRequests::~TDesktopCloseRequests() {
  if (FInstalled) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TDesktopCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit of response_type marks an event sent by another client, which is how the window
  // manager delivers the close request, so it is masked off.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* request = static_cast<const xcb_client_message_event_t*>(message);
  if (request->format != 32 || request->type != FProtocols || request->data.data32[0] != FDeleteWindow) return false;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowType() == Qt::Window && window->internalWinId() == request->window) {
      FHeld.Hold(window);
      // Returning true swallows the event, so Qt never sees the request and cannot drop it behind
      // a modal window.
      return true;
    }
  return false;
}

}  // namespace strovex
