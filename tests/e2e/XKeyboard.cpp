#include "tests/e2e/XKeyboard.h"

#include <X11/XKBlib.h>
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

// The 8-bit level of a colour channel of a pixel value, given the channel's bits in the value.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

// A key or button event as the server would send it to the window, without what is its own.
template <class Event>
Event InputEvent(Display* display, Window window) {
  Event event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.subwindow = None;
  event.time = CurrentTime;
  event.same_screen = True;
  return event;
}

}  // namespace

TXKeyboard::TXKeyboard(const std::string& display) : FDisplay(XOpenDisplay(display.c_str())) {
  XSetErrorHandler(IgnoreXError);
  if (!FDisplay) return;
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (XkbQueryExtension(FDisplay, &opcode, &FXkbEventBase, &error, &major, &minor))
    XkbSelectEvents(FDisplay, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  else
    FXkbEventBase = -1;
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
  XKeyEvent key = InputEvent<XKeyEvent>(FDisplay, window);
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

void TXKeyboard::Click(unsigned long window, int x, int y) {
  XButtonEvent button = InputEvent<XButtonEvent>(FDisplay, window);
  button.x = x;
  button.y = y;
  Window child = 0;
  XTranslateCoordinates(FDisplay, window, button.root, x, y, &button.x_root, &button.y_root, &child);
  button.button = Button1;
  button.type = ButtonPress;
  XSendEvent(FDisplay, window, False, ButtonPressMask, reinterpret_cast<XEvent*>(&button));
  // The release reports the button as held until then, as the server's own events do.
  button.type = ButtonRelease;
  button.state = Button1Mask;
  XSendEvent(FDisplay, window, False, ButtonReleaseMask, reinterpret_cast<XEvent*>(&button));
  XFlush(FDisplay);
}

TXPicture TXKeyboard::Look(unsigned long window) {
  TXPicture picture;
  XWindowAttributes attributes{};
  if (!FDisplay || !XGetWindowAttributes(FDisplay, window, &attributes) || attributes.map_state != IsViewable)
    return picture;
  XImage* image = XGetImage(FDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.pixels.push_back(Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                               Channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return picture;
}

int TXKeyboard::Bells() {
  if (!FDisplay || FXkbEventBase < 0) return FBells;
  // The round trip brings in every notification of a bell that the server rang before it.
  XSync(FDisplay, False);
  while (XPending(FDisplay)) {
    XEvent event;
    XNextEvent(FDisplay, &event);
    if (event.type == FXkbEventBase && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) ++FBells;
  }
  return FBells;
}

}  // namespace strovex::e2e
