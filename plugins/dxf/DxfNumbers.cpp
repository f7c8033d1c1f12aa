#include "plugins/dxf/DxfNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/AsciiText.h"

namespace strovex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && SameName(text.substr(0, word.size()), word);
}

}  // namespace

int32_t DxfTextToInt(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;  // held here: the result is clamped below anyway
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::optional<double> DxfTextToReal(std::string_view text) {
  text = SkipBlanks(text);
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits], with at least one digit
  // in the mantissa. lead is the decimal place of the first non-zero digit (0 for units, -1 for tenths),
  // which tells a number too large for a double from one too small.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integerStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::size_t integerDigits = i - integerStart;
  std::optional<int64_t> lead;
  for (std::size_t k = integerStart; k < i && !lead; ++k)
    if (text[k] != '0') lead = static_cast<int64_t>(i - k) - 1;
  std::size_t fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fractionDigits = i - fractionStart;
    for (std::size_t k = fractionStart; k < i && !lead; ++k)
      if (text[k] != '0') lead = -static_cast<int64_t>(k - fractionStart) - 1;
  }
  if (integerDigits + fractionDigits == 0) {
    const std::string_view word = text.substr(integerStart);
    if (StartsWithWord(word, "inf") || StartsWithWord(word, "nan")) return std::nullopt;
    return 0.0;
  }
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j)
        exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 100000);
      if (negative) exponent = -exponent;
      i = j;
    }
  }
  const std::string_view number = text.substr(0, i);
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);  // from_chars takes no "+"
  double value = 0;
  const std::errc ec = std::from_chars(first, number.data() + number.size(), value, std::chars_format::general).ec;
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a number too small to hold is 0, one too large is not finite.
    if (!lead || *lead + exponent < 0) return number.front() == '-' ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace strovex
