#pragma once
// The application object of both programs: every error that reaches the message loop goes to the
// program's error display; and the box for an error before any window exists.

#include <QApplication>

#include <functional>
#include <string>

namespace strovex {

class TProgramApplication : public QApplication {
 public:
  TProgramApplication(int& argc, char** argv);

  // Shows an error's message; false when there is nowhere to show it yet (the error then goes on and
  // ends the program). None: no display.
  using TErrorDisplay = std::function<bool(const std::string&)>;
  void SetErrorDisplay(TErrorDisplay display) { FErrorDisplay = std::move(display); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  TErrorDisplay FErrorDisplay;
};

// An error before any window exists: "Application Error" on standard error and in a box; returns the
// exit code 1.
int ApplicationError(const std::string& text);

}  // namespace strovex
