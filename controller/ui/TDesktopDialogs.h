#pragma once
// The controller's dialogs on the desktop: the options window, the log viewer, and the tool-change window
// in its three uses (tool change, pause, jog screen), which move the machine through the main window's
// job sender.

#include "controller/ui/TControllerDialogs.h"

namespace strovex {

class TArchiveLog;
class TChangeToolHost;

class TDesktopDialogs : public TControllerDialogs {
 public:
  explicit TDesktopDialogs(TArchiveLog& log) : FLog(log) {}

  // The main window's side of the tool-change window; set when its job sender is made.
  void SetHost(TChangeToolHost* host) { FHost = host; }

  bool RunOptions(QWidget* owner) override;
  void ShowReports(QWidget* owner) override;
  bool PauseDialog(QWidget* owner) override;
  void JogScreen(QWidget* owner) override;
  bool ToolChange(int toolNumber, TPortSender& sender) override;

 private:
  TChangeToolHost& Host() const;

  TArchiveLog& FLog;
  TChangeToolHost* FHost = nullptr;
};

}  // namespace strovex
