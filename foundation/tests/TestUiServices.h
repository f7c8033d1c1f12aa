/*
 * Records every question, message, error, folder start and colour start that code under test sends
 * through TUiServices, and answers with the values set in its public fields, so tests can check
 * what would have been shown without a person. It installs itself as the current services when
 * built and removes itself when destroyed, so one instance should live for the span of a test.
 */
#pragma once
// Test stand-ins: services that answer instead of a person (the QApplication comes from QtTestSupport.h).

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QStringList>

#include <gtest/gtest.h>

#include "foundation/TUiServices.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex {

class TTestUiServices : public TUiServices {
 public:
  TTestUiServices() { SetUiServices(this); }
  ~TTestUiServices() override { SetUiServices(nullptr); }

  QMessageBox::StandardButton Ask(QWidget*, const QString& caption, const QString& text,
                                  QMessageBox::StandardButtons) override {
    // Questions are kept as "caption: text"; the buttons offered are ignored and answer is
    // returned.
    questions << caption + ": " + text;
    return answer;
  }
  void Warn(QWidget*, const QString& caption, const QString& text) override { warnings << caption + ": " + text; }
  void Inform(QWidget*, const QString& caption, const QString& text) override { informations << caption + ": " + text; }
  void ShowError(QWidget*, const QString& text) override { errors << text; }
  // AskError records its text in errors just as ShowError does, then returns errorAnswer.
  QMessageBox::StandardButton AskError(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    errors << text;
    return errorAnswer;
  }
  // Returns folder, which stays empty unless a test sets it.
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

}  // namespace strovex
