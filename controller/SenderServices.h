#pragma once
// What the job sender needs from the program around it, behind small interfaces: the main window and its
// dialogs supply the real ones, tests script them.

#include <string>

namespace strovex {

class TPortSender;
class TPriorityControl;

// Operator interactions while a job runs.
class TOperatorPrompts {
 public:
  virtual ~TOperatorPrompts() = default;
  // A warning box with an OK button ("Printing terminated by user!").
  virtual void ShowWarning(const std::string& text) = 0;
  // The test-mode box shown before and after every pulse.
  virtual void ShowTestModeBox(const std::string& text) = 0;
  // The tool-change dialog; true when the operator chose Continue. Its jog moves run through sender.
  virtual bool ToolChangeDialog(int toolNumber, TPortSender& sender) = 0;
  // The hourglass cursor while a job runs.
  virtual void SetBusyCursor(bool busy) = 0;
};

// Lets the application handle all pending window messages (the pause action, timers, the tray menu).
class TEventPump {
 public:
  virtual ~TEventPump() = default;
  virtual void ProcessMessages() = 0;
};

// The diagnostic log the "[DUMP]" lines go to.
class TSenderLog {
 public:
  virtual ~TSenderLog() = default;
  virtual void WriteLine(const std::string& line) = 0;
};

// The program's services a sender uses; all must outlive it. The priority control nests raises, so a
// jog move inside a pause never drops the priority of the move it interrupted.
struct TSenderServices {
  TOperatorPrompts& prompts;
  TEventPump& pump;
  TPriorityControl& priority;
  TSenderLog& log;
};

}  // namespace strovex
