#pragma once
// Lines of job-file and HPGL text put together from pieces appended in place: texts, and numbers
// written with std::to_chars straight into the line, so that writing a large drawing builds no string
// per number or per piece.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace strovex {

// An integer right-aligned in at least Width characters, as "%5d" writes it.
struct TPadded {
  int64_t Value;
  int Width;
};

inline void AppendPiece(std::string& text, std::string_view piece) { text.append(piece); }
inline void AppendPiece(std::string& text, const char* piece) { text.append(piece); }
inline void AppendPiece(std::string& text, const std::string& piece) { text.append(piece); }
inline void AppendPiece(std::string& text, char piece) { text.push_back(piece); }

template <std::integral Int>
  requires(!std::same_as<Int, bool> && !std::same_as<Int, char>)
void AppendPiece(std::string& text, Int value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Writes the padded integer at out, which has room for Width + 20 characters, and returns its end.
inline char* WritePadded(char* out, TPadded padded) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, padded.Value);
  const int length = static_cast<int>(result.ptr - digits);
  for (int i = length; i < padded.Width; ++i) *out++ = ' ';
  for (int i = 0; i < length; ++i) *out++ = digits[i];
  return out;
}

// Put together in place and appended at once: a line of a large drawing holds several of them.
inline void AppendPiece(std::string& text, TPadded padded) {
  constexpr int MaxWidth = 24;
  if (padded.Width > MaxWidth) text.append(static_cast<std::size_t>(padded.Width - MaxWidth), ' ');
  if (padded.Width > MaxWidth) padded.Width = MaxWidth;
  char buffer[MaxWidth + 24];
  text.append(buffer, static_cast<std::size_t>(WritePadded(buffer, padded) - buffer));
}

// Appends every piece in order; a piece type of its own provides an AppendPiece beside it.
template <class... Pieces>
void AppendPieces(std::string& text, const Pieces&... pieces) {
  (AppendPiece(text, pieces), ...);
}

// The pieces as one text.
template <class... Pieces>
std::string LineText(const Pieces&... pieces) {
  std::string text;
  AppendPieces(text, pieces...);
  return text;
}

}  // namespace strovex
