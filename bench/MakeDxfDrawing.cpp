// Writes the DXF drawing of the DXF import benchmarks (DxfDrawingText) to a file:
//   make_dxf_drawing --entities N --output FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "DxfDrawingText.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
  long entities = 0;
  std::string output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--entities") == 0)
      entities = std::strtol(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--output") == 0)
      output = argv[i + 1];
  }
  if (entities <= 0 || output.empty()) {
    std::fprintf(stderr, "usage: %s --entities N --output FILE\n", argv[0]);
    return 2;
  }
  try {
    strovex::WriteFileAtomically(output, strovex::bench::DxfDrawingText(entities), output + ".tmp");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
