/*
 * Each dialog call goes to its desktop window. Pause, jog and tool change all reach the main
 * window through Host(), so they need SetHost first.
 */
#include "controller/ui/TDesktopDialogs.h"

#include <stdexcept>

#include "controller/ui/TLogArchiveViewForm.h"
#include "controller/ui/TfChangeTool.h"
#include "controller/ui/TfOptions.h"

namespace strovex {

// Before SetHost, pause, jog and tool change throw logic_error. Options and reports do not need
// the host.
TChangeToolHost& TDesktopDialogs::Host() const {
  if (!FHost) throw std::logic_error("The job sender of the main window does not exist yet");
  return *FHost;
}

bool TDesktopDialogs::RunOptions(QWidget* owner) { return ShowOptions(owner); }

void TDesktopDialogs::ShowReports(QWidget* owner) { ShowArchive({&FLog}, owner); }

bool TDesktopDialogs::PauseDialog(QWidget*) { return ::strovex::PauseDialog(Host()); }

void TDesktopDialogs::JogScreen(QWidget*) { ::strovex::JogScreen(Host()); }

bool TDesktopDialogs::ToolChange(int toolNumber, TPortSender& sender) {
  return ToolChangeDialog(toolNumber, sender, Host());
}

}  // namespace strovex
