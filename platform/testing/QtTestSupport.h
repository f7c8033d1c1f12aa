#pragma once
// Helpers for test programs with Qt widgets: one QApplication for the whole program (registered as a
// GoogleTest environment), the operator's answer to the next modal window or dialog, and screenshots of
// windows when STROVEX_SCREENSHOTS names a folder.

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// Runs `script` on the first visible top-level dialog of type D, from inside its message loop once
// it is shown; a test failure when none is.
template <class D>
void WhenShown(std::function<void(D&)> script) {
  QTimer::singleShot(0, [script] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<D*>(window); dialog && dialog->isVisible()) {
        script(*dialog);
        return;
      }
    ADD_FAILURE() << "no dialog shown";
  });
}

// Once the next modal window is up (its event loop runs), hands it to the operator's answer. The
// program may handle events before the window comes up (a long read hands control to the event loop
// now and then): the answer waits for it, a few seconds at most.
inline void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 1000) {
  QTimer::singleShot(triesLeft == 1000 ? 0 : 5, [answer, triesLeft] {
    if (QWidget* window = QApplication::activeModalWidget(); window && window->isVisible()) {
      answer(window);
      return;
    }
    if (triesLeft > 0)
      WhenModal(answer, triesLeft - 1);
    else
      ADD_FAILURE() << "no modal window";
  });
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
