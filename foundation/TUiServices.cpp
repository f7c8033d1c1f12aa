#include "foundation/TUiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

#include <algorithm>

namespace strovex {
namespace {

// Messages written for the other platform break lines with CR or CR LF; a message box wants LF.
QString Lines(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

bool AWindowStaysOnTop() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
    return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  });
}

// While a window of the program stays on top of all others (the controller's tool-change window), a
// box stays on top too: the window manager would otherwise open it beneath that window, unseen.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, Lines(text), buttons, parent);
  if (AWindowStaysOnTop()) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

class TDesktopServices final : public TUiServices {
 public:
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& text,
                                  QMessageBox::StandardButtons buttons) override {
    return ShowBox(QMessageBox::Question, parent, caption, text, buttons);
  }
  void Warn(QWidget* parent, const QString& caption, const QString& text) override {
    ShowBox(QMessageBox::Warning, parent, caption, text, QMessageBox::Ok);
  }
  void Inform(QWidget* parent, const QString& caption, const QString& text) override {
    ShowBox(QMessageBox::Information, parent, caption, text, QMessageBox::Ok);
  }
  void ShowError(QWidget* parent, const QString& text) override {
    ShowBox(QMessageBox::Critical, parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
  }
  QMessageBox::StandardButton AskError(QWidget* parent, const QString& text,
                                       QMessageBox::StandardButtons buttons) override {
    return ShowBox(QMessageBox::Critical, parent, QApplication::applicationDisplayName(), text, buttons);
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
