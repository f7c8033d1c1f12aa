/*
 * The viewer's entry point: RunViewer does everything, and its result is the exit code.
 */
#include "editor/app/ViewerStartup.h"

int main(int argc, char** argv) { return strovex::viewer::RunViewer(argc, argv); }
