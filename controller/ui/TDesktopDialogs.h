#pragma once
// The controller's dialogs on the desktop.

#include "controller/ui/TControllerDialogs.h"

namespace strovex {

class TDesktopDialogs : public TControllerDialogs {
 public:
  bool RunOptions(QWidget* owner) override;
  void ShowReports(QWidget* owner) override;
  bool PauseDialog(QWidget* owner) override;
  void JogScreen(QWidget* owner) override;
  bool ToolChange(int toolNumber, TPortSender& sender) override;
};

}  // namespace strovex
