#pragma once
// Synthetic plotter files for the editor benchmarks: a zig-zag of distinct points, either as one long
// PD statement or as one PD statement per point; a drawing of many polylines, each a pen-up move and a
// PD statement with its points; one long PD statement of a random walk, of dense rows or of a spiral;
// or nothing but pen-up statements.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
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

// One polyline of `vertices` points, each a unit step up, down, left or right of the one before, as a
// single PD statement. The steps come from the raw output of a Mersenne twister of the given seed, so
// that every platform writes the same file. The walk is shifted so that its lowest coordinates are
// WalkMargin: 8,000,000 points then make a file of about 86 MB.
inline constexpr long WalkMargin = 8800;

inline std::string PlotFileTextOfWalk(long vertices, uint32_t seed) {
  // Two passes over the same steps: the first finds how far the walk goes below its start.
  const auto walk = [vertices, seed](auto&& visit) {
    std::mt19937 random(seed);
    long x = 0, y = 0;
    for (long i = 0; i < vertices; ++i) {
      visit(x, y);
      switch (random() & 3) {
        case 0: ++x; break;
        case 1: --x; break;
        case 2: ++y; break;
        default: --y; break;
      }
    }
  };
  long lowestX = 0, lowestY = 0;
  walk([&](long x, long y) {
    lowestX = std::min(lowestX, x);
    lowestY = std::min(lowestY, y);
  });
  std::string text = "IN;SP1;";
  text.reserve(static_cast<std::size_t>(vertices) * 11 + 32);
  long i = 0;
  walk([&](long x, long y) {
    text += i == 0 ? "PU" : i == 1 ? ";PD" : ",";
    text += std::to_string(x - lowestX + WalkMargin);
    text += ',';
    text += std::to_string(y - lowestY + WalkMargin);
    ++i;
  });
  text += ";PU;";
  return text;
}

// One polyline of `vertices` points as a single PD statement, dense inside a square of 1000 x 1002
// units: rows of 1,001 points, x = 0 .. 1000 and back on the next row, y = the row + 2 (x mod 2), the
// rows going up the square, down it and up again. 3,000,000 points make a file of about 23 MB.
inline std::string PlotFileTextOfDenseRows(long vertices) {
  std::string text = "IN;SP1;";
  text.reserve(static_cast<std::size_t>(vertices) * 9 + 32);
  for (long i = 0; i < vertices; ++i) {
    const long row = i / 1001, column = i % 1001;
    const long x = row % 2 == 0 ? column : 1000 - column;
    const long y = (row / 1000 % 2 == 0 ? row % 1000 : 999 - row % 1000) + 2 * (x % 2);
    text += i == 0 ? "PU" : i == 1 ? ";PD" : ",";
    text += std::to_string(x);
    text += ',';
    text += std::to_string(y);
  }
  text += ";PU;";
  return text;
}

// One polyline of `vertices` points as a single PD statement: an Archimedean spiral out from the middle
// of a square, its turns SpiralPitch units apart and its points about 2 units apart along it, rounded to
// whole units. 4,000,000 points reach a radius of about 4,500 units (113 mm) and make a file of about
// 40 MB.
inline constexpr double SpiralPitch = 8;

inline std::string PlotFileTextOfSpiral(long vertices) {
  // The arc length of r = b t from the middle is about b t^2 / 2: point i at arc length 2 i.
  constexpr double Step = 2, Pi = 3.14159265358979323846, B = SpiralPitch / (2 * Pi);
  const double outer = B * std::sqrt(2 * Step * static_cast<double>(vertices) / B);
  const long middle = static_cast<long>(std::ceil(outer)) + 100;
  std::string text = "IN;SP1;";
  text.reserve(static_cast<std::size_t>(vertices) * 10 + 32);
  for (long i = 0; i < vertices; ++i) {
    const double t = std::sqrt(2 * Step * static_cast<double>(i) / B);
    text += i == 0 ? "PU" : i == 1 ? ";PD" : ",";
    text += std::to_string(middle + std::lround(B * t * std::cos(t)));
    text += ',';
    text += std::to_string(middle + std::lround(B * t * std::sin(t)));
  }
  text += ";PU;";
  return text;
}

}  // namespace strovex::bench
