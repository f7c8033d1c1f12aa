#pragma once
// The few things the programs' dialogs ask of the desktop: message boxes, the folder and colour
// choosers and the beep. Behind one interface so that tests answer them instead of a person.

#include <QColor>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace strovex {

class TUiServices {
 public:
  virtual ~TUiServices() = default;
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons buttons) = 0;
  virtual void Warn(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void Inform(QWidget* parent, const QString& caption, const QString& text) = 0;
  // The program's error display, for an error that ends what the operator was doing.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The error display with a choice of buttons; returns the one pressed.
  virtual QMessageBox::StandardButton AskError(QWidget* parent, const QString& text,
                                               QMessageBox::StandardButtons buttons) = 0;
  // The folder chosen in the folder-selection window opened on `start`; empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start) = 0;
  // The colour chosen in the colour window opened on `start`; an invalid colour when cancelled.
  virtual QColor ChooseColor(QWidget* parent, const QColor& start) = 0;
  virtual void Beep() = 0;
};

// The services in use: the desktop's unless a test has put its own in place.
TUiServices& UiServices();
// Puts `services` in place (nullptr: the desktop's again). The caller keeps ownership.
void SetUiServices(TUiServices* services);

}  // namespace strovex
