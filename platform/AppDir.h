#pragma once
#include <string>

namespace strovex {

// The folder of the running executable with a trailing "/": the programs keep their companion files
// (plug-ins, the port library, logs, spool folders) beside themselves.
std::string AppDir();

}  // namespace strovex
