#pragma once
// An operator's hands and eyes on another program's windows: a virtual X display of our own (Xvfb) to run
// the program on, keystrokes typed and clicks made into the windows it shows there, what those windows
// show, and the bells the program rings.

#include <QProcess>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace strovex::e2e {

// Xvfb on the first free display number, ended with the object.
class TVirtualDisplay {
 public:
  TVirtualDisplay();
  ~TVirtualDisplay();
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

  // ":N", or empty when Xvfb could not be started.
  const std::string& Name() const { return FName; }

 private:
  QProcess FServer;
  std::string FName;
};

// What a window shows: one 0xRRGGBB value per pixel, row by row from the top left.
struct TXPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// A client connection to a display, for finding windows, typing and clicking into them, looking at them
// and hearing the bell.
class TXKeyboard {
 public:
  explicit TXKeyboard(const std::string& display);
  ~TXKeyboard();
  TXKeyboard(const TXKeyboard&) = delete;
  TXKeyboard& operator=(const TXKeyboard&) = delete;

  bool Connected() const { return FDisplay != nullptr; }
  // The shown (mapped) windows whose title is `title`.
  std::vector<unsigned long> ShownWindows(const std::string& title);
  // Ctrl and the key of that X key name ("Return", "F4", "w") pressed and released in the window.
  void SendCtrlKey(unsigned long window, const std::string& keyName);
  // The key of an X key symbol (XK_...) pressed and released in the window, with the modifiers of an X
  // state mask (ShiftMask, ControlMask, ...) held.
  void SendKey(unsigned long window, unsigned long keysym, unsigned int state);
  // Gives the window the keyboard focus, as a click into it does: its window-wide keys then work.
  void Focus(unsigned long window);
  // What a window manager sends for the window's close box or Alt+F4: WM_DELETE_WINDOW.
  void SendCloseRequest(unsigned long window);
  // The left mouse button pressed and released at a point of the window, in its own coordinates.
  void Click(unsigned long window, int x, int y);
  // The window's contents as the screen shows them; empty when the window is gone or not shown.
  TXPicture Look(unsigned long window);
  // How many times a client of the display has rung the bell since this connection was opened.
  int Bells();

 private:
  void Collect(unsigned long window, const std::string& title, std::vector<unsigned long>& found);
  _XDisplay* FDisplay = nullptr;
  int FXkbEventBase = -1;  // the first event code of the keyboard extension, which reports the bells
  int FBells = 0;
};

}  // namespace strovex::e2e
