#pragma once
// The application's cursor for the life of a scope, also when the scope ends by an error: for example the
// arrow over a dialog that a long operation shows while the program's busy cursor is up.

#include <QApplication>
#include <QCursor>

namespace strovex {

class TOverrideCursor {
 public:
  explicit TOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
  ~TOverrideCursor() { QApplication::restoreOverrideCursor(); }
  TOverrideCursor(const TOverrideCursor&) = delete;
  TOverrideCursor& operator=(const TOverrideCursor&) = delete;
};

}  // namespace strovex
