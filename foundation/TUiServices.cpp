#include "foundation/TUiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

namespace strovex {
namespace {

// Messages written for the other platform break lines with CR or CR LF; a message box wants LF.
QString Lines(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

class TDesktopServices final : public TUiServices {
 public:
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& text,
                                  QMessageBox::StandardButtons buttons) override {
    return QMessageBox::question(parent, caption, Lines(text), buttons);
  }
  void Warn(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::warning(parent, caption, Lines(text));
  }
  void Inform(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::information(parent, caption, Lines(text));
  }
  void ShowError(QWidget* parent, const QString& text) override {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), Lines(text));
  }
  QMessageBox::StandardButton AskError(QWidget* parent, const QString& text,
                                       QMessageBox::StandardButtons buttons) override {
    return QMessageBox::critical(parent, QApplication::applicationDisplayName(), Lines(text), buttons);
  }
  QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, caption, start);
  }
  QColor ChooseColor(QWidget* parent, const QColor& start) override {
    return QColorDialog::getColor(start, parent);
  }
  void Beep() override { QApplication::beep(); }
};

TUiServices* Current = nullptr;

}  // namespace

TUiServices& UiServices() {
  static TDesktopServices desktop;
  return Current ? *Current : desktop;
}

void SetUiServices(TUiServices* services) { Current = services; }

}  // namespace strovex
