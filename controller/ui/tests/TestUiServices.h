#pragma once
// Test stand-ins: a QApplication for the whole test program and services that answer instead of a person.

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QStringList>

#include <gtest/gtest.h>

#include "controller/ui/TUiServices.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex {

class TTestUiServices : public TUiServices {
 public:
  TTestUiServices() { SetUiServices(this); }
  ~TTestUiServices() override { SetUiServices(nullptr); }

  QMessageBox::StandardButton Ask(QWidget*, const QString& caption, const QString& text,
                                  QMessageBox::StandardButtons) override {
    questions << caption + ": " + text;
    return answer;
  }
  void Warn(QWidget*, const QString& caption, const QString& text) override { warnings << caption + ": " + text; }
  void ShowError(QWidget*, const QString& text) override { errors << text; }
  QString ChooseFolder(QWidget*, const QString&, const QString& start) override {
    folderStarts << start;
    return folder;
  }
  void Beep() override { ++beeps; }

  QMessageBox::StandardButton answer = QMessageBox::Yes;
  QString folder;
  QStringList questions, warnings, errors, folderStarts;
  int beeps = 0;
};

// With STROVEX_SCREENSHOTS naming a folder (run under Xvfb on the xcb platform), a window is shown and
// saved there as <name>.png, to be looked at by a person.
inline void SaveScreenshot(QWidget* window, const QString& name) {
  const QByteArray folder = qgetenv("STROVEX_SCREENSHOTS");
  if (folder.isEmpty()) return;
  window->show();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  QDir().mkpath(QString::fromLocal8Bit(folder));
  window->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

}  // namespace strovex
