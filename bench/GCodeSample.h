#pragma once
// A G-code program of a given number of lines in the way CAM post-processors write them: pockets of a
// rapid move, a plunge, straight and modal feed lines, a counter-clockwise arc by its centre and a
// clockwise arc by its radius (30 degrees each), and a retract. For the import benchmarks.

#include <array>
#include <charconv>
#include <cstddef>
#include <string>

namespace strovex::bench {

inline std::string MixedGCodeProgram(std::size_t lines) {
  std::string text;
  text.reserve(lines * 24);
  std::string line;
  const auto move = [&line](const char* word, double x, double y, const char* rest) {
    char number[32];
    line = word;
    line += 'X';
    line.append(number, std::to_chars(number, number + sizeof number, x, std::chars_format::fixed, 3).ptr);
    line += " Y";
    line.append(number, std::to_chars(number, number + sizeof number, y, std::chars_format::fixed, 3).ptr);
    line += rest;
    return line;
  };
  std::size_t written = 0;
  const auto add = [&](const std::string& next) {
    if (written == lines) return;
    text += next;
    text += '\n';
    ++written;
  };
  add("G21 G90 G17");
  for (std::size_t i = 0; written < lines; ++i) {
    const double x = static_cast<double>(i * 7 % 500), y = static_cast<double>(i * 13 % 300);
    add(move("G0 ", x, y, ""));
    add("G1 Z-1 F300");
    add(move("G1 ", x + 10, y, ""));
    add(move("", x + 10, y + 5, ""));
    add(move("G3 ", x + 9.330127, y + 7.5, " I-5 J0"));  // 30 degrees about (x + 5, y + 5)
    add(move("G2 ", x + 10, y + 5, " R5"));              // and back
    add(move("G1 ", x, y + 5, ""));
    add("G0 Z5");
  }
  return text;
}

// A program of full circles of radius 1 about (1, 0), all in one run: "G21 G90", "G0 X0 Y0", "G1 F1",
// then one "G2I1" line per circle: 360 points per circle, and two before them (where the run starts and
// the "G1" to the same place).
inline std::string CirclesGCodeProgram(std::size_t circles) {
  std::string text = "G21 G90\nG0 X0 Y0\nG1 F1\n";
  text.reserve(text.size() + circles * 5);
  for (std::size_t i = 0; i < circles; ++i) text += "G2I1\n";
  return text;
}

}  // namespace strovex::bench
