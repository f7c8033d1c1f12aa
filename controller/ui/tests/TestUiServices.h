/*
 * Stands in for the dialogs and beep that a person would answer. The constructor installs the
 * object through SetUiServices and the destructor installs nullptr, so registration lasts exactly
 * as long as the object. Each call is recorded as text in a public list or counted in beeps. Ask
 * and ChooseFolder return whatever answer and folder the test set beforehand.
 */
#pragma once
// Test stand-ins: services that answer instead of a person (the QApplication comes from QtTestSupport.h).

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

}  // namespace strovex
