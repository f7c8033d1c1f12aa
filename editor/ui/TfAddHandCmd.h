#pragma once
// The "Add Manual command" window: one of the offered machine commands and its parameter, 0 or 1.

#include <QDialog>

#include <optional>

#include "editor/ui/SelectionProperties.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace strovex {

class TfAddHandCmd : public QDialog {
 public:
  explicit TfAddHandCmd(QWidget* parent = nullptr);

  // The chosen command and its parameter (-1 when the parameter field holds no number).
  THandCommandChoice Choice() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillCommands();
  void SelectCommand();

  QListWidget* lbHandCmdList = nullptr;
  QLabel* lCmdName = nullptr;
  QLineEdit* MaskEdit = nullptr;
  uint8_t FCommandId = 0;
};

// The command chosen in the window, or nothing when it was cancelled.
std::optional<THandCommandChoice> AskHandCommand(QWidget* owner);

}  // namespace strovex
