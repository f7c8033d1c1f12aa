#pragma once
// The window that asks for the Z step of the selected objects.

#include <QDialog>

#include <optional>

class QLineEdit;

namespace strovex {

class TSetZStep : public QDialog {
 public:
  explicit TSetZStep(QWidget* parent = nullptr);

  // The value after "Set" (a real not below 0).
  double Value() const { return FValue; }

 private:
  void bOkClick();

  QLineEdit* eZStepValue = nullptr;
  double FValue = 0;
};

// The Z step in mm that the operator set, or nothing when the window was cancelled.
std::optional<double> AskZStep(QWidget* owner);

}  // namespace strovex
