/*
 * Hands out the program's message boxes, folder chooser and beep. By default these come from a
 * desktop implementation on QMessageBox and QFileDialog, unless other services have been
 * installed.
 */
#include "controller/ui/TUiServices.h"

#include <QApplication>
#include <QFileDialog>

namespace strovex {
namespace {

class TDesktopServices final : public TUiServices {
 public:
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& text,
                                  QMessageBox::StandardButtons buttons) override {
    return QMessageBox::question(parent, caption, text, buttons);
  }
  void Warn(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::warning(parent, caption, text);
  }
  void ShowError(QWidget* parent, const QString& text) override {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
  }
  QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, caption, start);
  }
  void Beep() override { QApplication::beep(); }
};

// Not owned: whatever SetUiServices installed must stay alive while it is installed. Null means
// the desktop services are used.
TUiServices* Current = nullptr;

}  // namespace

TUiServices& UiServices() {
  // Built on first use, and falls back into effect again after SetUiServices(nullptr).
  static TDesktopServices desktop;
  return Current ? *Current : desktop;
}

void SetUiServices(TUiServices* services) { Current = services; }

}  // namespace strovex
