#pragma once
// Helpers for test programs with Qt widgets: one QApplication for the whole program (registered as a
// GoogleTest environment) and screenshots of windows when STROVEX_SCREENSHOTS names a folder.

#include <QApplication>
#include <QDir>
#include <QWidget>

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
