// A small program for the version-information tests; built once with a version block and once without.
int main() { return 0; }
