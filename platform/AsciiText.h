#pragma once
// ASCII text helpers shared by the readers of the programs' files and settings: letter case without
// regard to the locale, and blanks at the ends of a text.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace strovex {

// The upper-case letter of an ASCII lower-case letter; any other character as it is.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Puts the ASCII letters of the text in upper case where they stand.
inline void UpperCaseInPlace(std::span<char> text) {
  for (char& c : text) c = UpperAscii(c);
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
