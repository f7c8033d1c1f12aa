#pragma once
// Helpers of the widget tests: one QApplication for the whole test program (the offscreen platform
// unless the test run says otherwise; register it with
// ::testing::AddGlobalTestEnvironment(new TQtEnvironment)), and the answer to a modal dialog.

#include <QApplication>
#include <QTimer>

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

}  // namespace strovex
