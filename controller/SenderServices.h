#pragma once
// What the job sender needs from the program around it, behind small interfaces: the main window and its
// dialogs supply the real ones, tests script them.

#include <string>

namespace strovex {

class TMotionControl;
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

// The window messages of the thread that runs the job (the pause key, timers, the tray menu), handled
// while a motion of the machine runs on a thread of its own.
class TEventPump {
 public:
  virtual ~TEventPump() = default;
  // Handles the pending messages; when there are none, first waits for one, or for Wake.
  virtual void WaitForMessages() = 0;
  // Ends the wait of WaitForMessages, also of one that begins after this call. Called from any thread.
  virtual void Wake() = 0;
};

// The diagnostic log the "[DUMP]" lines go to.
class TSenderLog {
 public:
  virtual ~TSenderLog() = default;
  virtual void WriteLine(const std::string& line) = 0;
};

// The program's services a sender uses; all must outlive it. The senders of one program share them: the
// motion control runs the machine's motions one at a time, whichever sender asks.
struct TSenderServices {
  TOperatorPrompts& prompts;
  TMotionControl& motion;
  TPriorityControl& priority;
  TSenderLog& log;
};

}  // namespace strovex
