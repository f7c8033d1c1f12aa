/*
 * Free helpers for numbers and text. They parse operator input, accepting "," as well as "." in
 * reals and an optional "+" in integers, and format reals without trailing zeros. The rest are
 * distance, rectangle order and bounded C-string copying.
 */
#include "editor/model/EditorFunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "foundation/RealText.h"
#include "foundation/RealToInt.h"

namespace strovex {

// The hypotenuse of the coordinate differences.
double PointDistance(double x1, double y1, double x2, double y2) { return std::hypot(std::fabs(x2 - x1), std::fabs(y2 - y1)); }

// digits is ignored: the output always has at most eight decimals.
std::string FormatReal(uint8_t /*digits*/, double value) {
  // "0.########": eight decimals at most, trailing zeros and a bare "." dropped.
  std::array<char, 400> buffer{};
  // Fixed notation of the largest double needs about 320 characters, so the 400-byte buffer always
  // suffices. Example: 2.5 gives "2.50000000", which trims to "2.5"; 3.0 trims through "3." to
  // "3".
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 8);
  std::string text(buffer.data(), result.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -1e-10 rounds to "-0.00000000" and trims to "-0"; it is shown as
  // "0".
  if (text == "-0") text = "0";
  return text;
}

double StrToRealDef(std::string_view text, double defaultValue) {
  // The editor always uses "." as decimal separator; an operator typing "," means the same.
  std::string normalised(text);
  // Only the first comma is replaced: "1,5" reads as 1.5, while "1,5,2" still fails and gives the
  // default.
  if (auto comma = normalised.find(','); comma != std::string::npos) normalised[comma] = '.';
  double value = 0;
  return TryTextToReal(normalised, value) ? value : defaultValue;
}

std::optional<double> TryParseZStep(std::string_view text) {
  const double value = StrToRealDef(text, -1);
  // The negated comparison also rejects NaN. A failed parse yields -1 and is rejected the same
  // way, so "-2", "x" and "" give nothing, while "0" gives 0.
  if (!(value >= 0)) return std::nullopt;
  return value;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  text = TrimText(text);
  // from_chars does not take a leading "+", so one is removed here. "+-5" and "++5" fail, and a
  // lone "+" fails on the empty check below.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  if (text.empty()) return false;
  int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Overflow reports an error code, and trailing characters leave end short of the text's end;
  // both are rejected. Example: "12a" fails.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw std::runtime_error("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t value = 0;
  return TryStrToInt(text, value) ? value : defaultValue;
}

// The arguments come in left, top order, but the fields are filled in the struct's top, left
// order.
TObjectBounds RealRect(double left, double top, double right, double bottom) { return {top, left, right, bottom}; }

void StrToCharBuffer(std::string_view text, char* buffer, std::size_t capacity) {
  // With capacity 0 nothing is written, not even the NUL.
  if (capacity == 0) return;
  // Example: "hello" into 4 bytes becomes "hel" followed by NUL.
  std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace strovex
