#include "controller/ui/TDesktopDialogs.h"

#include <stdexcept>

#include "controller/ui/TfOptions.h"

namespace strovex {

namespace {

// The pause, jog, tool-change and log-viewer windows join this build separately; until then their
// actions report that they are missing instead of acting as if the operator had answered.
[[noreturn]] void Missing(const char* window) {
  throw std::runtime_error(std::string("The ") + window + " is not part of this build");
}

}  // namespace

bool TDesktopDialogs::RunOptions(QWidget* owner) { return ShowOptions(owner); }

void TDesktopDialogs::ShowReports(QWidget*) { Missing("log viewer"); }

bool TDesktopDialogs::PauseDialog(QWidget*) { Missing("pause dialog"); }

void TDesktopDialogs::JogScreen(QWidget*) { Missing("jog screen"); }

bool TDesktopDialogs::ToolChange(int, TPortSender&) { Missing("tool-change dialog"); }

}  // namespace strovex
