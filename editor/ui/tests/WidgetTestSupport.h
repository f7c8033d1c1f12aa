#pragma once
// Helpers for the tests that drive the editor's windows offscreen: answering a modal window from inside
// its message loop and finding controls by name. A script whose lookup fails ends, and its window is
// closed, so that the test fails and the test program goes on.

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/tests/TestUiServices.h"

QT_BEGIN_NAMESPACE
// Readable texts in the messages of failed expectations.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace strovex::forms_test {

// Runs script on the modal window of type W once it is up, waiting a second at most for it.
template <class W>
void WhenModal(std::function<void(W&)> script) {
  WhenModalWindow<W>(std::move(script), 200);
}

// Shows the window and makes it the active one, so that its shortcuts answer keys.
inline bool Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// The operator's file in an open or save window, confirmed.
inline void ChooseFile(QFileDialog& dialog, const QString& file) {
  // The window keeps the name field as it is while the field has the focus.
  if (QWidget* focus = dialog.focusWidget()) focus->clearFocus();
  dialog.selectFile(file);
  static_cast<QDialog&>(dialog).accept();
}

// The named control; a missing one fails the test and ends it (FindChild).
template <class T>
T* Child(QWidget& parent, const char* name) {
  return &FindChild<T>(parent, name);
}

}  // namespace strovex::forms_test
