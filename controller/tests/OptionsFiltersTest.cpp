/*
 * Tests the text helpers behind the options window. TryTextToWhole reads a whole number, in
 * decimal or as hex after "$", and fails on anything else. AddressText writes an address back in
 * that hex form. SearchIntervalOf turns text into a search interval from 5 to 3600. The key
 * filters return a verdict whose key is the character to keep, or '\0' to drop it, and a beep
 * flag.
 */
#include <gtest/gtest.h>

#include "controller/OptionsValues.h"

namespace strovex {
namespace {

// Leading spaces, "0x", fractions and a bare "$" are refused. The largest value taken is
// 4294967295 in either form, and one more is refused.
TEST(OptionsNumbers, WholeNumbersAreDecimalOrHexAfterDollar) {
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"1600", true, 1600}, {"$378", true, 888},     {"$ff", true, 255},          {"-12", true, -12},
      {"", false, 0},       {"$", false, 0},         {"12a", false, 0},           {" 5", false, 0},
      {"0x10", false, 0},   {"1.5", false, 0},       {"4294967295", true, 4294967295}, {"4294967296", false, 0},
      {"$FFFFFFFF", true, 4294967295}, {"$100000000", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Seeded with a value no case expects, so a reported success must really have stored its
    // value. On failure the value is not checked.
    int64_t value = -999;
    EXPECT_EQ(TryTextToWhole(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(OptionsNumbers, AddressTextIsDollarAndUpperHexWithoutLeadingZeros) {
  EXPECT_EQ(AddressText(888), "$378");
  EXPECT_EQ(AddressText(0x2bc), "$2BC");
  EXPECT_EQ(AddressText(0), "$0");
}

// Text below 5, "0" and empty text all give 5, and larger values are cut to 3600.
TEST(OptionsNumbers, SearchIntervalIsKeptWithinFiveAndAnHour) {
  EXPECT_EQ(SearchIntervalOf("3"), 5);
  EXPECT_EQ(SearchIntervalOf("0"), 5);
  EXPECT_EQ(SearchIntervalOf(""), 5);
  EXPECT_EQ(SearchIntervalOf("60"), 60);
  EXPECT_EQ(SearchIntervalOf("99999"), 3600);
}

// Digit keys pass and letters are dropped. The address filter also takes "$" and hex letters,
// turning lower case into upper case. Backspace passes both filters.
TEST(OptionsKeys, DigitAndAddressFilters) {
  EXPECT_EQ(FilterDigitKey('7').key, '7');
  EXPECT_EQ(FilterDigitKey('\b').key, '\b');
  EXPECT_EQ(FilterDigitKey('a').key, '\0');
  EXPECT_EQ(FilterDigitKey('-').key, '\0');
  EXPECT_EQ(FilterAddressKey('c').key, 'C');
  EXPECT_EQ(FilterAddressKey('$').key, '$');
  EXPECT_EQ(FilterAddressKey('g').key, '\0');
  EXPECT_EQ(FilterAddressKey('\b').key, '\b');
}

// While the text is a number, a key that would break it is only dropped, with no beep. Empty text
// or "1.." is not a number, so the filter beeps, even for backspace.
TEST(OptionsKeys, RealFilterRefusesEveryKeyAfterTextThatIsNoNumber) {
  EXPECT_EQ(FilterRealKey("0", '.').key, '.');
  EXPECT_EQ(FilterRealKey("0.", '5').key, '5');
  EXPECT_EQ(FilterRealKey("0.5", '\b').key, '\b');
  EXPECT_EQ(FilterRealKey("0.5", 'x').key, '\0');
  EXPECT_FALSE(FilterRealKey("0.5", 'x').beep);
  const TKeyVerdict empty = FilterRealKey("", '1');
  EXPECT_EQ(empty.key, '\0');
  EXPECT_TRUE(empty.beep);
  EXPECT_TRUE(FilterRealKey("1..", '\b').beep);
}

}  // namespace
}  // namespace strovex
