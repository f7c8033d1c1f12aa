#pragma once
// Reals as text with "." as decimal separator whatever the locale. Parsing accepts only finite
// decimal numbers ("nan", "inf", hex floats and values beyond the double range are refused), so a
// number read from a file is always one the program can compute with.

#include <charconv>
#include <cmath>
#include <cstdint>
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

// Appends the shortest text that reads back as the same double. A whole number below 10^5 has at
// most five digits, which the exponent form never undercuts: it is written as the integer it is,
// the same text at a fraction of the cost (the job writer writes millions of 0 and 1).
inline void AppendRealText(std::string& text, double value) {
  if (!std::isfinite(value)) throw std::domain_error("Invalid number: the value is not finite");
  char buffer[32];
  const bool whole = std::fabs(value) < 1e5 && static_cast<double>(static_cast<int32_t>(value)) == value;
  if (whole && !(value == 0 && std::signbit(value))) {  // -0 keeps its sign
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int32_t>(value));
    text.append(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
}

// The shortest text that reads back as the same double.
inline std::string RealToText(double value) {
  std::string text;
  AppendRealText(text, value);
  return text;
}

}  // namespace strovex
