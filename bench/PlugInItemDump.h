#pragma once
// The polylines an import plug-in hands out, as text for comparing with other programs: before each
// item a line "# tool N", then one line "x y" per point, in millimetres.

#include <charconv>
#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "plugins/common/PlugInInterface.h"

namespace strovex::bench {

// Writes a megabyte at a time, so that the text of an item of millions of points never stands in memory
// whole. Raises std::runtime_error when the file cannot be written.
inline void DumpPlugInItems(const std::string& path, std::span<const PlugInItem> items) {
  std::ofstream out(path, std::ios::binary);
  std::string text;
  char number[32];
  const auto append = [&](double value) {
    if (value == 0) value = 0;  // a negated 0 reads "0" as well
    text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
  };
  const auto flush = [&] {
    out << text;
    text.clear();
  };
  for (const PlugInItem& item : items) {
    text += "# tool " + std::to_string(item.ToolNumber) + "\n";
    for (const PlugInPoint& point : std::span(item.Points, item.PointCount)) {
      append(point.X);
      text += ' ';
      append(point.Y);
      text += '\n';
      if (text.size() >= (1 << 20)) flush();
    }
  }
  flush();
  if (!out.flush()) throw std::runtime_error("Could not write " + path);
}

}  // namespace strovex::bench
