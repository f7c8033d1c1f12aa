/*
 * Hands any exception thrown while an event is delivered to the error display, using "Unknown
 * error" for one not derived from std::exception.
 */
#include "foundation/TProgramApplication.h"

#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace strovex {

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (!FErrorDisplay || !FErrorDisplay(error.what())) throw;
  } catch (...) {
    if (!FErrorDisplay || !FErrorDisplay("Unknown error")) throw;
  }
  // Reached only after the display has shown the error; the event then counts as not handled.
  return false;
}

int ApplicationError(const std::string& text) {
  std::fprintf(stderr, "Application Error: %s\n", text.c_str());
  QMessageBox::critical(nullptr, "Application Error", QString::fromStdString(text));
  return 1;
}

}  // namespace strovex
