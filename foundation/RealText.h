#pragma once
// Reals as text with "." as decimal separator whatever the locale. Parsing accepts only finite
// decimal numbers ("nan", "inf", hex floats and values beyond the double range are refused), so a
// number read from a file is always one the program can compute with.

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/AsciiText.h"

namespace strovex {

// Parses the whole text as one decimal real; blanks and control characters around it and one
// leading "+" are allowed. Returns false for anything else.
inline bool TryTextToReal(std::string_view text, double& value) {
  text = TrimText(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  double parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed,
                                         std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// Appends the shortest text that reads back as the same double.
inline void AppendRealText(std::string& text, double value) {
  if (!std::isfinite(value)) throw std::domain_error("Invalid number: the value is not finite");
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, ec == std::errc() ? end : buffer);
}

// The shortest text that reads back as the same double.
inline std::string RealToText(double value) {
  std::string text;
  AppendRealText(text, value);
  return text;
}

}  // namespace strovex
