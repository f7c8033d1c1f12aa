#pragma once
// Synthetic plotter files for the editor benchmarks: a zig-zag of distinct points, either as one long
// PD statement or as one PD statement per point; a drawing of many polylines, each a pen-up move and a
// PD statement with its points; or nothing but pen-up statements.

#include <string>

namespace strovex::bench {

inline std::string PlotFileText(long vertices, bool onePointPerStatement) {
  std::string text = "IN;SP1;PU0,0;";
  text.reserve(static_cast<std::size_t>(vertices) * 12 + 32);
  if (!onePointPerStatement) text += "PD";
  for (long i = 1; i < vertices; ++i) {
    const std::string point = std::to_string(i % 1000) + "," + std::to_string((i / 1000) * 2 + (i % 2));
    if (onePointPerStatement)
      text += "PD" + point + ";";
    else
      text += (i > 1 ? "," : "") + point;
  }
  text += onePointPerStatement ? "PU;" : ";PU;";
  return text;
}

// IN followed by count PU statements without parameters: as many records as statements, and no drawing.
inline std::string PenUpStatements(long count) {
  std::string text = "IN;";
  text.reserve(static_cast<std::size_t>(count) * 3 + 3);
  for (long i = 0; i < count; ++i) text += "PU;";
  return text;
}

// vertices points in polylines of perLine points each, stepping over a page of about 8000 x 6000 units.
inline std::string PlotFileTextInLines(long vertices, long perLine) {
  std::string text = "IN;SP1;";
  text.reserve(static_cast<std::size_t>(vertices) * 11 + 32);
  for (long first = 0; first < vertices; first += perLine) {
    const long line = first / perLine;
    long x = (line * 37) % 7900, y = (line * 53) % 5900;
    text += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD";
    for (long i = 1; i < perLine && first + i < vertices; ++i) {
      x += (i % 2) ? 1 : 0;
      y += (i % 2) ? 0 : 1;
      text += (i > 1 ? "," : "") + std::to_string(x) + "," + std::to_string(y);
    }
    text += ";";
  }
  text += "PU;";
  return text;
}

}  // namespace strovex::bench
