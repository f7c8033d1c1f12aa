// A tiny shared library for the run-time loading tests.
extern "C" __attribute__((visibility("default"))) int StrovexTestAnswer() { return 42; }
