/*
 * Checks RealToInt and DoubleToInt, which round a real to the nearest integer with halves going to
 * the even neighbour and raise ERealToIntError for NaN, infinity or a rounded value the target
 * type cannot hold. It also checks TryTextToReal and RealToText, which read and write decimals
 * regardless of the C locale. The range is judged after rounding, so a value just outside the
 * limits is still accepted when it rounds in.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "foundation/RealText.h"
#include "foundation/RealToInt.h"

using namespace strovex;

namespace {

TEST(RealToInt, RoundsHalvesToEven) {
  // -2147483648.4 rounds to -2147483648, the int32 minimum, so it is accepted although it lies
  // below it.
  const struct {
    long double value;
    int32_t expected;
  } cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {-0.5L, 0}, {1.4999L, 1},
               {1.5001L, 2}, {59.5L, 60}, {-7.2L, -7}, {2147483647.0L, 2147483647}, {-2147483648.4L, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(RealToInt<int32_t>(c.value), c.expected) << static_cast<double>(c.value);
}

// Doubles take a path of their own; it must agree with the long double one at every edge.
TEST(RealToInt, DoublesRoundTheSameWay) {
  // 0.49999999999999994 is the largest double below 0.5, and adding 0.5 to it gives 1.0 in double
  // arithmetic, so it shows the result still comes out as 0. The literal -9007199254740993.0
  // cannot be held in a double and becomes -9007199254740992.
  const struct {
    double value;
    int64_t expected;
  } cases[] = {{0.49999999999999994, 0},
               {-0.49999999999999994, 0},
               {1.5, 2},
               {-1.5, -2},
               {4503599627370495.5, 4503599627370496},  // 2^52 - 0.5
               {4503599627370494.5, 4503599627370494},
               {4503599627370497.0, 4503599627370497},  // beyond 2^52: whole already
               {-9007199254740993.0, -9007199254740992},
               {1e18, 1000000000000000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(RealToInt<int64_t>(c.value), c.expected) << c.value;
    EXPECT_EQ(DoubleToInt<int64_t>(c.value), c.expected) << c.value;
  }
  EXPECT_EQ(RealToInt<int32_t>(2147483647.49), 2147483647);
  // -2147483648.5 is a tie whose even neighbour -2147483648 fits, while -2147483649.0 does not.
  EXPECT_EQ(RealToInt<int32_t>(-2147483648.5), -2147483647 - 1);
  EXPECT_THROW(RealToInt<int32_t>(-2147483649.0), ERealToIntError);
  EXPECT_THROW(RealToInt<uint32_t>(-0.5000001), ERealToIntError);
  // -0.5 rounds to the even 0, which an unsigned type holds, while -0.5000001 rounds to -1.
  EXPECT_EQ(RealToInt<uint32_t>(-0.5), 0u);
  EXPECT_EQ(DoubleToInt<int32_t>(2147483647.49), 2147483647);
  EXPECT_EQ(DoubleToInt<int32_t>(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(DoubleToInt<int32_t>(-7.5), -8);
  EXPECT_THROW(DoubleToInt<int32_t>(-2147483649.0), ERealToIntError);
  EXPECT_THROW(DoubleToInt<int32_t>(std::numeric_limits<double>::quiet_NaN()), ERealToIntError);
  EXPECT_THROW(DoubleToInt<uint32_t>(-0.5000001), ERealToIntError);
  EXPECT_EQ(DoubleToInt<uint32_t>(-0.5), 0u);
  // Whole numbers take a shortcut; the range still decides.
  EXPECT_EQ(DoubleToInt<int32_t>(2147483647.0), 2147483647);
  EXPECT_EQ(DoubleToInt<int32_t>(-2147483648.0), -2147483647 - 1);
  EXPECT_THROW(DoubleToInt<int32_t>(2147483648.0), ERealToIntError);
  EXPECT_EQ(DoubleToInt<int32_t>(-0.0), 0);
  EXPECT_EQ(DoubleToInt<uint8_t>(255.0), 255);
  EXPECT_THROW(DoubleToInt<uint8_t>(256.0), ERealToIntError);
  EXPECT_THROW(DoubleToInt<uint32_t>(-1.0), ERealToIntError);
}

TEST(RealToInt, RaisesOutsideTheTargetRange) {
  // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the int32 maximum; in the
  // same way 255.6 rounds to 256, which a uint8_t cannot hold.
  EXPECT_THROW(RealToInt<int32_t>(2147483647.5L), ERealToIntError);
  EXPECT_THROW(RealToInt<int32_t>(-2147483648.6L), ERealToIntError);
  EXPECT_THROW(RealToInt<uint8_t>(255.6L), ERealToIntError);
  EXPECT_EQ(RealToInt<uint8_t>(255.4L), 255);
  EXPECT_THROW(RealToInt<int32_t>(std::numeric_limits<double>::quiet_NaN()), ERealToIntError);
  EXPECT_THROW(RealToInt<int64_t>(std::numeric_limits<double>::infinity()), ERealToIntError);
  try {
    RealToInt<int32_t>(1e10L);
    FAIL();
  } catch (const ERealToIntError& e) {
    // The message prints the number in its shortest form, 1e+10.
    EXPECT_STREQ(e.what(), "The number 1e+10 is out of the integer range");
  }
}

TEST(RealText, ParsesFiniteDecimalsOnly) {
  const struct {
    const char* text;
    double value;
  } accepted[] = {{"10", 10},      {"-20", -20},   {" 1.5 ", 1.5}, {"+2", 2},        {".5", 0.5},
                  {"5.", 5},       {"1e3", 1000},  {"1E-2", 0.01}, {"\t-0.25\r", -0.25}, {"1e-320", 1e-320}};
  for (const auto& c : accepted) {
    double value = -1;
    // Surrounding blanks, tabs and carriage returns, a leading plus, a missing digit on either
    // side of the point and a subnormal value are all accepted.
    EXPECT_TRUE(TryTextToReal(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  for (const char* text : {"", " ", "nan", "NAN", "inf", "-Infinity", "1e400", "-1e400", "0x10", "0x1p3", "1,5",
                           "1.5.2", "+-1", "++1", "1 2", "abc", "1e", "--1"}) {
    // Starting from 7 shows that a failure leaves the output unchanged. Overflow to infinity,
    // hexadecimal, a comma separator, doubled signs and a bare exponent all fail.
    double value = 7;
    EXPECT_FALSE(TryTextToReal(text, value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
}

TEST(RealText, IgnoresTheLocale) {
  // If that locale is not installed the call fails and the checks run under the current one.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed: a "," decimal separator
  double value = 0;
  EXPECT_TRUE(TryTextToReal("1.25", value));
  EXPECT_EQ(value, 1.25);
  EXPECT_EQ(RealToText(1.25), "1.25");
  // Puts the C locale back so later tests are not affected.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(RealText, WritesTheShortestRoundTrip) {
  EXPECT_EQ(RealToText(10), "10");
  EXPECT_EQ(RealToText(-20.5), "-20.5");
  EXPECT_EQ(RealToText(0.1), "0.1");
  EXPECT_EQ(RealToText(1e20), "1e+20");
  EXPECT_THROW(RealToText(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
  // Whole numbers take a shorter road to the same text.
  auto shortest = [](double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  };
  // std::to_chars without a precision gives the shortest text that reads back to the same double,
  // so it serves as the reference for every whole number from -100001 to 100001.
  for (int i = -100001; i <= 100001; ++i) ASSERT_EQ(RealToText(i), shortest(i)) << i;
  // Negative zero, halves, powers of ten and whole values beyond the int32 range are checked
  // against the same reference.
  for (double value : {-0.0, 0.5, -99999.5, 1e5, -1e5, 2e5, 1e6, 2147483648.0, -2147483649.0})
    EXPECT_EQ(RealToText(value), shortest(value)) << value;
}

}  // namespace
