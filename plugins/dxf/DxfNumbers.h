#pragma once
// Numbers of a DXF value line, read the way the C library's text-to-number conversions read them but
// without regard to the locale: blanks first, then the longest leading number; a text without a leading
// number is 0. Integers beyond 32 bits are held at the nearest bound.

#include <cstdint>
#include <optional>
#include <string_view>

namespace strovex {

// Blanks (space, tab, line ends, vertical tab, form feed), an optional sign and decimal digits, up to the
// first other character; 0 without digits.
int32_t DxfTextToInt(std::string_view text);

// Blanks, an optional sign, digits with an optional "." fraction (".5" and "5." included) and an optional
// exponent, up to the first other character; 0 without a leading number. nullopt when the text holds a
// number that is not finite: one beyond the range of a double, or infinity or NaN spelled out as the C
// library reads them ("inf", "infinity", "nan", in any letter case).
std::optional<double> DxfTextToReal(std::string_view text);

}  // namespace strovex
