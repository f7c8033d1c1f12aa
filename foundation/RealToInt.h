#pragma once
// The one checked conversion of a real to an integer: rounds to the nearest integer with halves to
// the even neighbour (2.5 gives 2, 3.5 gives 4) and raises when the value is not finite or the
// rounded result does not fit the target type, so an absurd number never becomes a wrapped integer.

#include <cmath>
#include <concepts>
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

template <std::integral Int = int32_t>
Int RealToInt(long double value) {
  if (!std::isfinite(value)) throw ERealToIntError("Invalid number: the value is not finite");
  // A value that a double holds exactly (every double argument) is rounded in double arithmetic,
  // where floor and the difference to it are exact as well: the same result, without switching the
  // x87 rounding mode for every call. Beyond 2^52 every double is whole already.
  const double exact = static_cast<double>(value);
  if (static_cast<long double>(exact) == value && std::fabs(exact) < 0x1p52) {
    const double lower = std::floor(exact);
    const double fraction = exact - lower;
    const double rounded =
        fraction > 0.5 ? lower + 1 : fraction < 0.5 ? lower : std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    if (rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max()))
      return static_cast<Int>(rounded);
  }
  const long double rounded = RoundHalfToEven(value);
  if (rounded < static_cast<long double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<long double>(std::numeric_limits<Int>::max()))
    throw ERealToIntError("The number " + RealToText(static_cast<double>(value)) +
                          " is out of the integer range");
  return static_cast<Int>(rounded);
}

}  // namespace strovex
