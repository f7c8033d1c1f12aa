/*
 * Checks the free numeric and text helpers against tables of inputs and expected results: rounding
 * to a 32-bit integer, formatting with at most eight decimals, lenient parsing of reals and strict
 * parsing of integers, point distance, rectangle building and bounded copying into a char buffer.
 * Each table row is reported with its input, so a failure names the case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "editor/model/EditorFunctions.h"

namespace strovex {
namespace {

TEST(EditorFunctions, RoundToIntGoesHalfToEvenAndRefusesWhatDoesNotFit) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49999999, 0}, {1.5000001, 2}, {2147483647.0, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
  // One past the int32 maximum, NaN and infinity all throw range_error instead of yielding a
  // wrapped or arbitrary value.
  EXPECT_THROW(RoundToInt(2147483648.0), std::range_error);
  EXPECT_THROW(RoundToInt(std::numeric_limits<double>::quiet_NaN()), std::range_error);
  EXPECT_THROW(RoundToInt(std::numeric_limits<double>::infinity()), std::range_error);
}

TEST(EditorFunctions, FormatRealKeepsAtMostEightDecimalsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.25, "0.25"}, {3, "3"}, {1.123456789, "1.12345679"}, {-0.5, "-0.5"}, {0.000000001, "0"}, {1e6, "1000000"}};
  for (const auto& c : cases) EXPECT_EQ(FormatReal(2, c.value), c.text) << c.value;
}

TEST(EditorFunctions, StrToRealDefAcceptsCommaAndFallsBackToTheDefault) {
  EXPECT_DOUBLE_EQ(StrToRealDef("0,5", 7), 0.5);
  EXPECT_DOUBLE_EQ(StrToRealDef(" 1.25 ", 7), 1.25);
  EXPECT_DOUBLE_EQ(StrToRealDef("abc", 7), 7);
  EXPECT_DOUBLE_EQ(StrToRealDef("", 7), 7);
  // A single comma counts as the decimal point, but a second one makes the text invalid;
  // non-numbers, an empty text, "nan" and an overflowing 1e999 all give the default.
  EXPECT_DOUBLE_EQ(StrToRealDef("1,5,5", 7), 7);
  EXPECT_DOUBLE_EQ(StrToRealDef("nan", 7), 7);
  EXPECT_DOUBLE_EQ(StrToRealDef("1e999", 7), 7);
}

TEST(EditorFunctions, StrToIntReadsWholeDecimalNumbersWithinThirtyTwoBits) {
  const struct {
    const char* text;
    bool valid;
    int32_t value;
  } cases[] = {{"120", true, 120},          {" -40 ", true, -40},        {"+7", true, 7},
               {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"", false, 0},
               {"12-3", false, 0},          {"1.5", false, 0},           {"+-1", false, 0},
               {"0x10", false, 0},          {"1 2", false, 0}};
  // Valid text is decimal digits with one optional sign and surrounding spaces; hex, embedded
  // signs or spaces, fractions and 2147483648 all fail.
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
    // StrToIntDef agrees with TryStrToInt case by case: the parsed value when valid, otherwise the
    // default 99.
    EXPECT_EQ(StrToIntDef(c.text, 99), c.valid ? c.value : 99) << c.text;
  }
  try {
    StrToInt("4x");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The error message quotes the rejected text inside single quotes.
    EXPECT_STREQ(e.what(), "'4x' is not a valid integer value");
  }
}

TEST(EditorFunctions, GeometryHelpers) {
  // A 3-4-5 triangle: dx 3 and dy 4 give 5 whichever point comes first.
  EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5.0);
  EXPECT_DOUBLE_EQ(PointDistance(4, 5, 1, 1), 5.0);
  TObjectBounds r = RealRect(1, 2, 3, 4);
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 2);
  EXPECT_EQ(r.Right, 3);
  EXPECT_EQ(r.Bottom, 4);
}

TEST(EditorFunctions, StrToCharBufferTerminatesAndNeverOverruns) {
  char buffer[6];
  // Filling with 'x' first means a missing terminator would show up as trailing x's in the
  // comparisons.
  std::memset(buffer, 'x', sizeof buffer);
  StrToCharBuffer("abc", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abc");
  StrToCharBuffer("abcdefgh", buffer, sizeof buffer);
  // A 6-byte buffer holds at most 5 characters plus the terminator, so "abcdefgh" is cut to
  // "abcde".
  EXPECT_STREQ(buffer, "abcde");
}

}  // namespace
}  // namespace strovex
