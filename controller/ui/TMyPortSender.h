#pragma once
// The main window's job sender: shows the progress of the running job in the window, and lets the
// window handle its messages once per command so that the pause key, the tray menu and the search timer
// stay responsive.

#include <memory>
#include <string>

#include "controller/JobPickup.h"
#include "controller/TPortSender.h"

namespace strovex {

class TDesktopDialogs;
class TISimpleLog;
class TMainForm;

class TMyPortSender : public TPortSender {
 public:
  TMyPortSender(const TSenderServices& services, TMainForm& form);

  void BeforeCommand(int index) override;
  void ShowCommandName(int index) override;
  void ShowStatus(const std::string& text) override;

 private:
  int Percent(int index) const;
  TMainForm& FForm;
};

// The main window's job sender with the desktop's services (dialogs, message pump, priorities, log),
// seen as the runner of the spool's jobs. It is also the main window's side of the tool-change, pause
// and jog windows, which it makes known to dialogs for its lifetime.
std::unique_ptr<TJobRunner> MakeJobSender(TMainForm& form, TISimpleLog& log, TDesktopDialogs& dialogs);

}  // namespace strovex
