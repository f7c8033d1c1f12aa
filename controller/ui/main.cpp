/*
 * Program entry point: the manager's startup routine runs the whole program.
 */
#include "controller/ui/ControllerStartup.h"

int main(int argc, char** argv) { return strovex::RunManager(argc, argv); }
