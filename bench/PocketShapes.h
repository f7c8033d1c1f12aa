#pragma once
// Outlines for the pocket-fill benchmarks, in points of 40 per mm (the plotter's unit), each as its
// vertices without the closing one: a square, a comb whose teeth a 1 mm tool cuts, and a square
// whose top edge is a zigzag of tall teeth (every row of a raster grid crosses two edges per tooth).

#include <string>
#include <vector>

#include "editor/model/EditorFunctions.h"

namespace strovex::bench {

inline constexpr double PointsPerMm = 40;

inline std::vector<TRealPoint> SquareOutline(double sideMm) {
  const double s = sideMm * PointsPerMm;
  return {{0, 0}, {s, 0}, {s, s}, {0, s}};
}

// Teeth 2 mm wide and 10 mm tall, 1 mm apart, on a base 5 mm high.
inline std::vector<TRealPoint> CombOutline(int teeth) {
  const double width = 2 * PointsPerMm, gap = 1 * PointsPerMm, height = 10 * PointsPerMm, base = 5 * PointsPerMm;
  const double pitch = width + gap, right = teeth * pitch - gap;
  std::vector<TRealPoint> comb = {{0, 0}, {right, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    const double x = t * pitch;
    comb.push_back({x + width, base + height});
    comb.push_back({x, base + height});
    if (t > 0) {
      comb.push_back({x, base});
      comb.push_back({x - gap, base});
    }
  }
  return comb;
}

// A square of sideMm whose top edge is a zigzag of `teeth` teeth, reaching down to 1/20 of the side.
inline std::vector<TRealPoint> ZigzagOutline(double sideMm, int teeth) {
  const double s = sideMm * PointsPerMm;
  std::vector<TRealPoint> zigzag = {{0, 0}, {s, 0}};
  for (int k = 2 * teeth; k >= 0; --k) zigzag.push_back({s * k / (2 * teeth), k % 2 == 0 ? s : s / 20});
  return zigzag;
}

// The outline as a plotter file: one pen-down run back to its first vertex, whole plotter units.
inline std::string PlotFileOf(const std::vector<TRealPoint>& outline) {
  auto point = [](const TRealPoint& p) { return std::to_string(RoundToInt(p.X)) + "," + std::to_string(RoundToInt(p.Y)); };
  std::string text = "IN;\nSP1;\nPU" + point(outline.front()) + ";\nPD";
  for (std::size_t k = 1; k <= outline.size(); ++k) {
    text += point(outline[k % outline.size()]);
    text += k < outline.size() ? "," : ";\n";
  }
  return text;
}

}  // namespace strovex::bench
