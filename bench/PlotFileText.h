#pragma once
// Synthetic plotter files for the editor benchmarks: a zig-zag of distinct points, either as one long
// PD statement or as one PD statement per point.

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

}  // namespace strovex::bench
