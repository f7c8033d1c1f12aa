#pragma once
// Test stand-ins: a QApplication for the whole test program and services that answer instead of a person.

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QStringList>

#include <gtest/gtest.h>

#include "foundation/TUiServices.h"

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
  void Inform(QWidget*, const QString& caption, const QString& text) override { informations << caption + ": " + text; }
  void ShowError(QWidget*, const QString& text) override { errors << text; }
  QMessageBox::StandardButton AskError(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    errors << text;
    return errorAnswer;
  }
  QString ChooseFolder(QWidget*, const QString&, const QString& start) override {
    folderStarts << start;
    return folder;
  }
  QColor ChooseColor(QWidget*, const QColor& start) override {
    colourStarts << start;
    return colour;
  }
  void Beep() override { ++beeps; }

  QMessageBox::StandardButton answer = QMessageBox::Yes;
  QMessageBox::StandardButton errorAnswer = QMessageBox::Ok;
  QString folder;
  QColor colour;  // invalid: the colour window is cancelled
  QStringList questions, warnings, informations, errors, folderStarts;
  QList<QColor> colourStarts;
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
