#pragma once
// ASCII text helpers shared by the readers of the programs' files and settings: letter case without
// regard to the locale, and blanks at the ends of a text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace strovex {

// The upper-case letter of an ASCII lower-case letter; any other character as it is.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Puts the ASCII letters of the text in upper case where they stand, eight characters at a time (a
// plotter file may be large): adding to the low seven bits of each byte sets its top bit when they are
// at least 'a', and likewise when they are above 'z', without a carry into the next byte; where the
// first is set, the second is not and the byte itself has no top bit, the byte is a lower-case letter
// and its case bit (0x20) is cleared.
inline void UpperCaseInPlace(std::span<char> text) {
  constexpr uint64_t Bytes = 0x0101010101010101;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t low = word & (0x7F * Bytes);
    const uint64_t atLeastA = low + (0x80 - 'a') * Bytes;
    const uint64_t aboveZ = low + (0x80 - 'z' - 1) * Bytes;
    word ^= (atLeastA & ~aboveZ & ~word & (0x80 * Bytes)) >> 2;
    std::memcpy(text.data() + i, &word, 8);
  }
  for (; i < text.size(); ++i) text[i] = UpperAscii(text[i]);
}

// The text with its ASCII letters in upper case.
inline std::string UpperCaseText(std::string_view text) {
  std::string upper(text);
  UpperCaseInPlace(upper);
  return upper;
}

// Case-insensitive comparison of ASCII names.
inline bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// The text without the spaces and tabs at its ends.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The text without the blanks and control characters at its ends.
inline std::string_view TrimText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace strovex
