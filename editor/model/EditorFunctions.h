#pragma once
// Small routines the editor uses everywhere: rounding, distances, number text, rectangles, buffers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/RealToInt.h"

namespace strovex {

// Bounds of an object in points, in the order top, left, right, bottom.
struct TObjectBounds {
  double Top = 0;
  double Left = 0;
  double Right = 0;
  double Bottom = 0;
};

struct TRealPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TRealPoint&) const = default;
};

// To the nearest integer, halves to the even one; raises beyond the 32-bit range.
inline int32_t RoundToInt(double value) { return DoubleToInt<int32_t>(value); }
double PointDistance(double x1, double y1, double x2, double y2);
std::string FormatReal(uint8_t digits, double value);
double StrToRealDef(std::string_view text, double defaultValue);
// A Z step typed by the operator, in mm: a number not below 0 ("," taken for "."), else nothing.
std::optional<double> TryParseZStep(std::string_view text);
// A whole decimal number with an optional sign and blanks around it, within 32 bits. StrToInt raises
// "'%s' is not a valid integer value" for anything else; StrToIntDef gives the default.
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
TObjectBounds RealRect(double left, double top, double right, double bottom);

// Copies the text and a terminating NUL into a buffer of `capacity` bytes, cutting the text when
// it would not fit.
void StrToCharBuffer(std::string_view text, char* buffer, std::size_t capacity);

}  // namespace strovex
