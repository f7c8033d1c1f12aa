#pragma once
// An operator's hands on another program's windows: a virtual X display of our own (Xvfb) to run the
// program on, and keystrokes typed into the windows it shows there.

#include <QProcess>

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

// A client connection to a display, for finding windows and typing into them.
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

 private:
  void Collect(unsigned long window, const std::string& title, std::vector<unsigned long>& found);
  _XDisplay* FDisplay = nullptr;
};

}  // namespace strovex::e2e
