#pragma once
// The controller program's block: one instance at a time, the log and the settings before any window,
// the main window's message loop, and the port closed at the end.

#include <memory>

namespace strovex {

// The name of the lock that only one running controller holds.
inline constexpr const char* ManagerInstanceLockName = "MutexForKestrelForgePlotterManager";

// Closes and reopens the port of the settings; raises the "has not strarted" error of the back end.
void ReopenManagerPort();

class TShowRequestServer;
// Listens on the socket beside the instance lock: each later start brings the main window to the front
// (shown, raised and activated). Called by the lock holder only.
std::unique_ptr<TShowRequestServer> ListenForLaterStarts();

// A start while another instance runs: asks the running one to show its window, says so on standard
// error and gives the exit code 1.
int SecondStart();

// The whole program; the process's exit code.
int RunManager(int argc, char** argv);

}  // namespace strovex
