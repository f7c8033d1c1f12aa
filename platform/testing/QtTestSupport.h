#pragma once
// Helpers for test programs with Qt widgets: one QApplication for the whole program (registered as a
// GoogleTest environment), widgets found by name, the operator's answer to the next modal window or
// dialog, and screenshots of windows when STROVEX_SCREENSHOTS names a folder.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace strovex {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) FApp = new QApplication(argc, argv);
  }
  void TearDown() override { delete FApp; }

 private:
  QApplication* FApp = nullptr;
};

// Raised by FindChild once it has recorded the failure of the running test: the test ends there, and
// the test program goes on with the next one instead of crashing on a null widget.
class EMissingWidget : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The child of parent of type T with that object name. When there is none, the running test fails with
// a message naming it and EMissingWidget is raised.
template <class T>
T& FindChild(const QObject& parent, const QString& name) {
  if (T* child = parent.findChild<T*>(name)) return *child;
  const std::string what = std::string("no ") + T::staticMetaObject.className() + " \"" + name.toStdString() + "\" in " +
                           parent.metaObject()->className() + " \"" + parent.objectName().toStdString() + "\"";
  ADD_FAILURE() << what;
  throw EMissingWidget(what);
}

// Runs a test's script on a window from inside the window's own message loop. A script that raises (a
// widget it looked for is missing) ends there: the error fails the test unless FindChild already did, and
// the window is closed, so that the test goes on instead of waiting for it. No error leaves this
// function: it would have to cross Qt's event loop.
template <class W>
void RunOnWindow(W& window, const std::function<void(W&)>& script) {
  const QPointer<QWidget> guard(&window);
  try {
    script(window);
    return;
  } catch (const EMissingWidget&) {
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the script on a " << window.metaObject()->className() << " ended with: " << error.what();
  }
  if (!guard) return;
  if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
    dialog->done(QDialog::Rejected);
  else
    guard->close();
}

// Runs `script` on the first visible top-level dialog of type D, from inside its message loop once
// it is shown; a test failure when none is. The program may handle events before the dialog comes up (a
// job runs on to the command that shows it): the script then waits for it, looking `tries` more times
// 5 ms apart.
template <class D>
void WhenShown(std::function<void(D&)> script, int tries = 0) {
  QTimer::singleShot(0, [script, tries] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<D*>(window); dialog && dialog->isVisible()) {
        RunOnWindow(*dialog, script);
        return;
      }
    if (tries > 0)
      QTimer::singleShot(5, [script, tries] { WhenShown<D>(script, tries - 1); });
    else
      ADD_FAILURE() << "no dialog shown";
  });
}

// Once the next modal window of type W is up (its event loop runs; nested windows included), runs
// script on it from inside its message loop. The program may handle events before the window comes up
// (a long read hands control to the event loop now and then): the script waits for it, looking `tries`
// times 5 ms apart. A window that never comes up fails the test.
template <class W>
void WhenModalWindow(std::function<void(W&)> script, int tries, int left = -1) {
  if (left < 0) left = tries;
  QTimer::singleShot(left == tries ? 0 : 5, [script, tries, left] {
    if (auto* window = dynamic_cast<W*>(QApplication::activeModalWidget()); window && window->isVisible()) {
      RunOnWindow(*window, script);
      return;
    }
    if (left > 0)
      WhenModalWindow<W>(script, tries, left - 1);
    else
      ADD_FAILURE() << "the modal window never came up";
  });
}

// Hands the next modal window to the operator's answer, waiting a few seconds at most for it.
inline void WhenModal(std::function<void(QWidget*)> answer) {
  WhenModalWindow<QWidget>([answer](QWidget& shown) { answer(&shown); }, 1000);
}

// With STROVEX_SCREENSHOTS naming a folder (run under Xvfb on the xcb platform), shows the window and saves
// it there as <name>.png, to be looked at by a person; nothing without it.
inline void SaveScreenshot(QWidget* window, const QString& name) {
  const QByteArray folder = qgetenv("STROVEX_SCREENSHOTS");
  if (folder.isEmpty()) return;
  window->show();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  QDir().mkpath(QString::fromLocal8Bit(folder));
  window->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

}  // namespace strovex
