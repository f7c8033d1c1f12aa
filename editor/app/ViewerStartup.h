#pragma once
// The editor program's block: the settings and the object clipboard before any window, the frame with
// its plug-ins and tool window, the message loop, and the error box for every error that reaches it.

namespace strovex::viewer {

// The whole program; the process's exit code. Nothing is read from the command line.
int RunViewer(int argc, char** argv);

}  // namespace strovex::viewer
