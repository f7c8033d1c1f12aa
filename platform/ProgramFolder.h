#pragma once
#include <string>

namespace strovex {

// The folder of the running executable with a trailing "/": the programs keep their companion files
// (plug-ins, the port library, logs, spool folders) beside themselves. The controller sets its
// global AppDir from this at start-up.
std::string ProgramFolder();

}  // namespace strovex
