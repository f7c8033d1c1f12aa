/*
 * Checks Format, a printf-like formatter that takes typed arguments. The first test pins the exact
 * text each specifier produces. The second checks the EConvertError raised when a format and its
 * arguments do not fit each other.
 */
#include "foundation/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace strovex {
namespace {

TEST(FormatTest, WritesEachTypeAsTheMessagesExpectIt) {
  struct TCase {
    std::string got;
    std::string want;
  };
  // These results differ from printf. %x gives capital digits sized to the argument's type. %f
  // defaults to two decimals. %n adds thousands separators. %e gives fifteen significant digits
  // and a three-digit exponent. %g drops trailing zeros and writes E. %u of -1 shows the 32-bit
  // pattern. %1: picks an argument by index, and capital specifiers act like small ones.
  const TCase cases[] = {
      {Format("%s : %s", "13/12/2026", ""), "13/12/2026 : "},
      {Format("*** \"%s\" ***", std::string("Manager reports")), "*** \"Manager reports\" ***"},
      {Format("Insert Tool %d", 7), "Insert Tool 7"},
      {Format("%d", -42), "-42"},
      {Format("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Format("%d", uint64_t{18446744073709551615u}), "18446744073709551615"},
      {Format("%.2d%.4d", 5, 26), "050026"},
      {Format("%.3d", -5), "-005"},
      {Format("MoveXY %5d, %5d", 12, -3), "MoveXY    12,    -3"},
      {Format("  - %-10s: %d", "Tools", 3), "  - Tools     : 3"},
      {Format("%u", -1), "4294967295"},
      {Format("%x", 255), "FF"},
      {Format("%.4x%.4x", 0x809u, 0x4E4u), "080904E4"},
      {Format("%x", int16_t{-1}), "FFFF"},
      {Format("%f", 1.25), "1.25"},
      {Format("%f", 2.0 / 3.0), "0.67"},
      {Format("%4.0f", 80.0), "  80"},
      {Format("%.3f", -0.5), "-0.500"},
      {Format("%n", 1234567.891), "1,234,567.89"},
      {Format("%n", -1234.0), "-1,234.00"},
      {Format("%e", 1500.0), "1.50000000000000E+003"},
      {Format("%.3e", -0.00125), "-1.25E-003"},
      {Format("%g", 0.5), "0.5"},
      {Format("%g", 100.0), "100"},
      {Format("%g", 1e20), "1E20"},
      {Format("%g", 0.000001), "1E-6"},
      {Format("%f", std::numeric_limits<double>::infinity()), "INF"},
      {Format("%s", 'x'), "x"},
      {Format("%.3s", "abcdef"), "abc"},
      {Format("100%%"), "100%"},
      {Format("%1:s %0:s", "a", "b"), "b a"},
      {Format("%D %S", 1, "z"), "1 z"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.got, c.want);
}

// Each of these raises: a wrong argument type, too few or too many arguments, an unknown or
// missing specifier letter, a * width, a width too large to read, and an index past the arguments.
TEST(FormatTest, AFormatThatDoesNotFitItsArgumentsRaises) {
  EXPECT_THROW(Format("%d", "text"), EConvertError);
  EXPECT_THROW(Format("%s", 5), EConvertError);
  EXPECT_THROW(Format("%f", 5), EConvertError);
  EXPECT_THROW(Format("%d", 1.5), EConvertError);
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%d", 1, 2), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
  EXPECT_THROW(Format("%5", 1), EConvertError);
  EXPECT_THROW(Format("%*d", 1, 2), EConvertError);
  EXPECT_THROW(Format("%99999999999d", 1), EConvertError);
  EXPECT_THROW(Format("%3:d", 1), EConvertError);
  try {
    Format("x %d", "y");
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the whole format string.
    EXPECT_STREQ(e.what(), "Format 'x %d' invalid or incompatible with argument");
  }
}

}  // namespace
}  // namespace strovex
