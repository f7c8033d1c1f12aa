// Writes a DXF drawing of a given number of entities for the DXF import benchmark: in turn a line, an
// arc, a closed LWPOLYLINE with bulges and an INSERT of a small block, spread over a grid.
//   make_dxf_drawing --entities N --output FILE
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/AtomicFile.h"

namespace {

class TDxfWriter {
 public:
  void Group(int code, std::string_view value) {
    FText += std::to_string(code);
    FText += '\n';
    FText += value;
    FText += '\n';
  }
  void Group(int code, double value) {
    char buffer[32];
    Group(code, std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
  }
  void Point(int code, double x, double y) {
    Group(code, x);
    Group(code + 10, y);
  }
  std::string& Text() { return FText; }

 private:
  std::string FText;
};

}  // namespace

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
  TDxfWriter dxf;
  dxf.Group(0, "SECTION");
  dxf.Group(2, "BLOCKS");
  dxf.Group(0, "BLOCK");
  dxf.Group(2, "Cell");
  dxf.Point(10, 0, 0);
  dxf.Group(0, "LINE");
  dxf.Group(62, 2);
  dxf.Point(10, 0, 0);
  dxf.Point(11, 4, 0);
  dxf.Group(0, "LINE");
  dxf.Group(62, 2);
  dxf.Point(10, 4, 0);
  dxf.Point(11, 4, 4);
  dxf.Group(0, "CIRCLE");
  dxf.Group(62, 3);
  dxf.Point(10, 2, 2);
  dxf.Group(40, 1.5);
  dxf.Group(0, "ENDBLK");
  dxf.Group(0, "ENDSEC");
  dxf.Group(0, "SECTION");
  dxf.Group(2, "ENTITIES");
  for (long i = 0; i < entities; ++i) {
    const double x = static_cast<double>(i % 1000) * 12.5, y = static_cast<double>(i / 1000) * 12.5;
    switch (i % 4) {
      case 0:
        dxf.Group(0, "LINE");
        dxf.Group(8, "Cut");
        dxf.Group(62, 1);
        dxf.Point(10, x, y);
        dxf.Point(11, x + 10, y + 5);
        break;
      case 1:
        dxf.Group(0, "ARC");
        dxf.Group(8, "Cut");
        dxf.Point(10, x + 5, y + 5);
        dxf.Group(40, 4.75);
        dxf.Group(50, 30.0);
        dxf.Group(51, 300.0);
        break;
      case 2:
        dxf.Group(0, "LWPOLYLINE");
        dxf.Group(8, "Cut");
        dxf.Group(62, 5);
        dxf.Group(90, 4);
        dxf.Group(70, 1);
        dxf.Point(10, x, y);
        dxf.Group(42, 0.4142);
        dxf.Point(10, x + 10, y);
        dxf.Point(10, x + 10, y + 10);
        dxf.Group(42, -0.25);
        dxf.Point(10, x, y + 10);
        break;
      default:
        dxf.Group(0, "INSERT");
        dxf.Group(2, "Cell");
        dxf.Point(10, x + 1, y + 1);
        dxf.Group(41, 2.0);
        dxf.Group(42, 2.0);
        dxf.Group(50, static_cast<double>(i % 360));
        break;
    }
  }
  dxf.Group(0, "ENDSEC");
  dxf.Group(0, "EOF");
  try {
    strovex::WriteFileAtomically(output, dxf.Text(), output + ".tmp");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
