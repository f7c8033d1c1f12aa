#pragma once
// A DXF drawing of a given number of entities for the DXF import benchmarks: in turn a line, an arc, a
// closed POLYLINE with bulges and an INSERT of a small block, spread over a grid. The text is a
// complete R12 drawing (header, line type, layer and text style tables, blocks, entities, every entity
// on a layer), so that other programs read the same file and their times can be compared.

#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace strovex::bench {

class TDxfWriter {
 public:
  void Group(int code, std::string_view value) {
    FText += std::to_string(code);
    FText += '\n';
    FText += value;
    FText += '\n';
  }
  void Groups(std::initializer_list<std::pair<int, std::string_view>> groups) {
    for (const auto& [code, value] : groups) Group(code, value);
  }
  void Group(int code, double value) {
    char buffer[32];
    Group(code, std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
  }
  void Point(int code, double x, double y, double z) {
    Group(code, x);
    Group(code + 10, y);
    Group(code + 20, z);
  }
  std::string& Text() { return FText; }

 private:
  std::string FText;
};

inline std::string DxfDrawingText(long entities) {
  // The grid: 1000 cells of 12.5 drawing units a row.
  const double width = 1000 * 12.5, height = static_cast<double>((entities + 999) / 1000) * 12.5;
  TDxfWriter dxf;
  dxf.Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$INSBASE"}, {10, "0.0"},
              {20, "0.0"}, {30, "0.0"}, {9, "$EXTMIN"}, {10, "-2.0"}, {20, "-2.0"}, {30, "0.0"}, {9, "$EXTMAX"}});
  dxf.Point(10, width + 12, height + 12, 0);
  dxf.Groups({{0, "ENDSEC"}});
  // A continuous line type, the layers "0" and "Cut" and the standard text style.
  dxf.Groups({{0, "SECTION"}, {2, "TABLES"},
              {0, "TABLE"}, {2, "LTYPE"}, {70, "1"},
              {0, "LTYPE"}, {2, "CONTINUOUS"}, {70, "0"}, {3, "Solid line"}, {72, "65"}, {73, "0"}, {40, "0.0"},
              {0, "ENDTAB"},
              {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
              {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
              {0, "LAYER"}, {2, "Cut"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
              {0, "ENDTAB"},
              {0, "TABLE"}, {2, "STYLE"}, {70, "1"},
              {0, "STYLE"}, {2, "STANDARD"}, {70, "0"}, {40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "0"}, {42, "2.5"},
              {3, "txt"}, {4, ""},
              {0, "ENDTAB"},
              {0, "ENDSEC"}});
  // The block "Cell": two lines and a circle.
  dxf.Groups({{0, "SECTION"}, {2, "BLOCKS"},
              {0, "BLOCK"}, {8, "0"}, {2, "Cell"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, "Cell"},
              {0, "LINE"}, {8, "0"}, {62, "2"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "4.0"}, {21, "0.0"}, {31, "0.0"},
              {0, "LINE"}, {8, "0"}, {62, "2"}, {10, "4.0"}, {20, "0.0"}, {30, "0.0"}, {11, "4.0"}, {21, "4.0"}, {31, "0.0"},
              {0, "CIRCLE"}, {8, "0"}, {62, "3"}, {10, "2.0"}, {20, "2.0"}, {30, "0.0"}, {40, "1.5"},
              {0, "ENDBLK"}, {8, "0"},
              {0, "ENDSEC"}});

  dxf.Groups({{0, "SECTION"}, {2, "ENTITIES"}});
  for (long i = 0; i < entities; ++i) {
    const double x = static_cast<double>(i % 1000) * 12.5, y = static_cast<double>(i / 1000) * 12.5;
    switch (i % 4) {
      case 0:
        dxf.Groups({{0, "LINE"}, {8, "Cut"}, {62, "1"}});
        dxf.Point(10, x, y, 0);
        dxf.Point(11, x + 10, y + 5, 0);
        break;
      case 1:
        dxf.Groups({{0, "ARC"}, {8, "Cut"}});
        dxf.Point(10, x + 5, y + 5, 0);
        dxf.Groups({{40, "4.75"}, {50, "30.0"}, {51, "300.0"}});
        break;
      case 2: {
        dxf.Groups({{0, "POLYLINE"}, {8, "Cut"}, {62, "5"}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, "1"}});
        const double vertices[4][3] = {{x, y, 0.4142}, {x + 10, y, 0}, {x + 10, y + 10, -0.25}, {x, y + 10, 0}};
        for (const auto& [vx, vy, bulge] : vertices) {
          dxf.Groups({{0, "VERTEX"}, {8, "Cut"}});
          dxf.Point(10, vx, vy, 0);
          if (bulge != 0) dxf.Group(42, bulge);
        }
        dxf.Groups({{0, "SEQEND"}, {8, "Cut"}});
        break;
      }
      default:
        dxf.Groups({{0, "INSERT"}, {8, "0"}, {2, "Cell"}});
        dxf.Point(10, x + 1, y + 1, 0);
        dxf.Groups({{41, "2.0"}, {42, "2.0"}});
        dxf.Group(50, static_cast<double>(i % 360));
        break;
    }
  }
  dxf.Groups({{0, "ENDSEC"}, {0, "EOF"}});
  return std::move(dxf.Text());
}

}  // namespace strovex::bench
