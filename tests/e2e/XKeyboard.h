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
  // Gives the window the keyboard, as a window manager does with the window a user clicks.
  void Focus(unsigned long window);
  // Ctrl and the key of that X key name ("Return", "F4", "w") pressed and released in the window.
  void SendCtrlKey(unsigned long window, const std::string& keyName);

 private:
  void Collect(unsigned long window, const std::string& title, std::vector<unsigned long>& found);
  _XDisplay* FDisplay = nullptr;
};

}  // namespace strovex::e2e
