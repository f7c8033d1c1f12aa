#pragma once
// Warnings of one reading of a DXF file and its conversion: texts nobody is shown, kept for inspection.
// The first MaxKept are kept, each cut to MaxLength characters; all are counted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace strovex {

struct TDxfWarnings {
  static constexpr std::size_t MaxKept = 1000;
  static constexpr std::size_t MaxLength = 1023;

  std::vector<std::string> Texts;
  uint64_t Count = 0;

  // Whether a further text would be kept; a caller can spare itself building one that would not.
  bool Keeps() const { return Texts.size() < MaxKept; }
  void Add(std::string text) {
    ++Count;
    if (!Keeps()) return;
    if (text.size() > MaxLength) text.resize(MaxLength);
    Texts.push_back(std::move(text));
  }
};

}  // namespace strovex
