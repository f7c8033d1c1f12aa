#pragma once
// The one checked conversion of a real to an integer: rounds to the nearest integer with halves to
// the even neighbour (2.5 gives 2, 3.5 gives 4) and raises when the value is not finite or the
// rounded result does not fit the target type, so an absurd number never becomes a wrapped integer.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/RealText.h"

namespace strovex {

class ERealToIntError : public std::range_error {
 public:
  using std::range_error::range_error;
};

// Halves to even independently of the floating-point environment's rounding mode.
inline long double RoundHalfToEven(long double value) {
  const long double lower = std::floor(value);
  const long double fraction = value - lower;
  if (fraction > 0.5L) return lower + 1;
  if (fraction < 0.5L) return lower;
  return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

// The same for a double below 2^52 in magnitude, in double arithmetic, where the floor (the truncation,
// one less for a negative fraction) and the difference to it are exact: the same result, without
// extended arithmetic, library calls or switching the x87 rounding mode.
inline double RoundSmallDoubleHalfToEven(double value) {
  const auto whole = static_cast<int64_t>(value);
  const double lower = static_cast<double>(whole) > value ? static_cast<double>(whole - 1) : static_cast<double>(whole);
  const double fraction = value - lower;
  if (fraction > 0.5) return lower + 1;
  if (fraction < 0.5) return lower;
  return static_cast<int64_t>(lower) % 2 == 0 ? lower : lower + 1;
}

template <std::integral Int>
bool FitsInt(double rounded) {
  return rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
         rounded <= static_cast<double>(std::numeric_limits<Int>::max());
}

template <std::integral Int = int32_t>
Int RealToInt(long double value) {
  if (!std::isfinite(value)) throw ERealToIntError("Invalid number: the value is not finite");
  // A value that a double holds exactly (every double argument) is rounded in double arithmetic.
  // Beyond 2^52 every double is whole already.
  const double exact = static_cast<double>(value);
  if (static_cast<long double>(exact) == value && std::fabs(exact) < 0x1p52) {
    const double rounded = RoundSmallDoubleHalfToEven(exact);
    if (FitsInt<Int>(rounded)) return static_cast<Int>(rounded);
  }
  const long double rounded = RoundHalfToEven(value);
  if (rounded < static_cast<long double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<long double>(std::numeric_limits<Int>::max()))
    throw ERealToIntError("The number " + RealToText(static_cast<double>(value)) +
                          " is out of the integer range");
  return static_cast<Int>(rounded);
}

// RealToInt for a double, which takes the double path above without a detour through extended
// precision; the rare rest (out of range, not finite) goes to RealToInt for its error, out of line so
// that the common path stays small enough to be inlined where millions of points are written.
template <std::integral Int>
[[gnu::noinline]] Int LargeDoubleToInt(double value) {
  return RealToInt<Int>(value);
}

template <std::integral Int = int32_t>
Int DoubleToInt(double value) {
  if (std::fabs(value) < 0x1p52) {  // false for infinities and NaN
    // A whole number (most coordinates of a drawing) needs no rounding.
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value && FitsInt<Int>(value)) return static_cast<Int>(whole);
    const double rounded = RoundSmallDoubleHalfToEven(value);
    if (FitsInt<Int>(rounded)) return static_cast<Int>(rounded);
  }
  return LargeDoubleToInt<Int>(value);
}

}  // namespace strovex
