#include "tests/e2e/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace strovex::e2e {

TVirtualDisplay::TVirtualDisplay() {
  // -displayfd: the server picks a free display and writes its number to the descriptor once it accepts
  // clients; no TCP, so nothing outside the machine can reach it.
  FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FServer.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
  if (!FServer.waitForStarted(5000)) return;
  std::string number;
  while (number.find('\n') == std::string::npos && FServer.waitForReadyRead(10000))
    number += FServer.readAllStandardOutput().toStdString();
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (!number.empty()) FName = ":" + number;
}

TVirtualDisplay::~TVirtualDisplay() {
  if (FServer.state() == QProcess::NotRunning) return;
  FServer.terminate();
  if (!FServer.waitForFinished(5000)) {
    FServer.kill();
    FServer.waitForFinished(5000);
  }
}

namespace {

// A window can vanish between finding it and asking about it; such errors are expected, and Xlib's
// default handler would end the whole test program on them.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

TXKeyboard::TXKeyboard(const std::string& display) : FDisplay(XOpenDisplay(display.c_str())) {
  XSetErrorHandler(IgnoreXError);
}

TXKeyboard::~TXKeyboard() {
  if (FDisplay) XCloseDisplay(FDisplay);
}

void TXKeyboard::Collect(unsigned long window, const std::string& title, std::vector<unsigned long>& found) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(FDisplay, window, &attributes) && attributes.map_state == IsViewable) {
    char* name = nullptr;
    if (XFetchName(FDisplay, window, &name) && name) {
      if (title == name) found.push_back(window);
      XFree(name);
    }
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(FDisplay, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) Collect(children[i], title, found);
  if (children) XFree(children);
}

std::vector<unsigned long> TXKeyboard::ShownWindows(const std::string& title) {
  std::vector<unsigned long> found;
  if (!FDisplay) return found;
  XSync(FDisplay, False);
  Collect(DefaultRootWindow(FDisplay), title, found);
  return found;
}

void TXKeyboard::SendCtrlKey(unsigned long window, const std::string& keyName) {
  SendKey(window, XStringToKeysym(keyName.c_str()), ControlMask);
}

void TXKeyboard::SendKey(unsigned long window, unsigned long keysym, unsigned int state) {
  XKeyEvent key{};
  key.display = FDisplay;
  key.window = window;
  key.root = DefaultRootWindow(FDisplay);
  key.subwindow = None;
  key.time = CurrentTime;
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(FDisplay, keysym);
  key.state = state;
  key.type = KeyPress;
  XSendEvent(FDisplay, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
  key.type = KeyRelease;
  XSendEvent(FDisplay, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
  XFlush(FDisplay);
}

void TXKeyboard::Focus(unsigned long window) {
  XSetInputFocus(FDisplay, window, RevertToParent, CurrentTime);
  XFlush(FDisplay);
}

void TXKeyboard::SendCloseRequest(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, window, False, NoEventMask, &event);
  XFlush(FDisplay);
}

}  // namespace strovex::e2e
