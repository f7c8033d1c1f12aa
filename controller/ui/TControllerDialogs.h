#pragma once
// The controller's dialogs as the main window and the job sender open them: the options, the log
// viewer, the pause and jog screens and the tool-change dialog. Behind one interface so that the main
// window is tested with scripted answers.

class QWidget;

namespace strovex {

class TPortSender;

class TControllerDialogs {
 public:
  virtual ~TControllerDialogs() = default;
  // The options dialog; true when the operator confirmed it (the settings are then saved).
  virtual bool RunOptions(QWidget* owner) = 0;
  // The log viewer of the controller's log.
  virtual void ShowReports(QWidget* owner) = 0;
  // The pause dialog of a running job; true when the operator chose to stop the job.
  virtual bool PauseDialog(QWidget* owner) = 0;
  // The jog screen, used while no job runs.
  virtual void JogScreen(QWidget* owner) = 0;
  // The tool-change dialog; true when the operator chose Continue. Jog moves run through sender.
  virtual bool ToolChange(int toolNumber, TPortSender& sender) = 0;
};

}  // namespace strovex
