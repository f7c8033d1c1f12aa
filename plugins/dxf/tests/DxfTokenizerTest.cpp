/*
 * Tests for the DXF tokenizer and the DXF number conversions. Each parameterised input is read
 * twice: once from the whole text, and once through TTrickleSource, which gives one byte per Read.
 * This shows that splitting text into groups does not depend on where a refill falls. Further
 * tests cover errors for bad group codes with their line numbers, Unget, the wording and limits of
 * warnings, and how DxfTextToReal and DxfTextToInt convert text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "DxfTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "plugins/dxf/DxfErrors.h"
#include "plugins/dxf/DxfNumbers.h"

namespace strovex {
namespace {

using dxf_test::TGroups;
using dxf_test::TTextGroups;
using test_support::ErrorOf;

// Hands out its text a byte at a time, so that every group and line end straddles a refill.
class TTrickleSource : public TDxfSource {
 public:
  explicit TTrickleSource(std::string text) : FText(std::move(text)) {}
  // Returns 0 at the end of the text and when size is 0. Otherwise it returns exactly one byte, so
  // the tokenizer has to keep calling Read to finish a line.
  std::size_t Read(char* buffer, std::size_t size) override {
    if (FPos == FText.size() || size == 0) return 0;
    *buffer = FText[FPos++];
    return 1;
  }

 private:
  std::string FText;
  std::size_t FPos = 0;
};

TGroups AllGroups(CDxfTokenizer& groups) {
  TGroups read;
  while (groups.Next()) read.push_back({groups.Code, groups.Value});
  // Once Next has returned false, calling it again must return false too.
  EXPECT_FALSE(groups.Next()) << "the input stays finished";
  return read;
}

struct TTokenizerCase {
  const char* name;
  std::string input;
  TGroups expected;
};

class TokenizerCases : public testing::TestWithParam<TTokenizerCase> {};

TEST_P(TokenizerCases, ReadsTheGroupsWholeAndAByteAtATime) {
  // The first pass reads from a string held by TTextGroups. The second reads the same input one
  // byte per refill.
  TTextGroups whole(GetParam().input);
  EXPECT_EQ(AllGroups(whole.Groups), GetParam().expected);
  TTrickleSource trickle(GetParam().input);
  CDxfTokenizer trickled(trickle);
  EXPECT_EQ(AllGroups(trickled), GetParam().expected);
}

// Case names become the test names through the lambda at the end. "CodeAtTheVeryEnd" gives the
// last code an empty value. "CodeMinusOneEndsTheInput" drops everything after code -1.
// "CodeBeyond32Bits" holds the code at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, TokenizerCases,
    testing::Values(
        TTokenizerCase{"BlanksBeforeTheCode", "  0\nSECTION\n", {{0, "SECTION"}}},
        TTokenizerCase{"EmptyLinesBeforeACode", "\n\n \t\n0\nSECTION\n", {{0, "SECTION"}}},
        TTokenizerCase{"EmptyValue", "0\n\n8\nX\n", {{0, ""}, {8, "X"}}},
        TTokenizerCase{"ValueKeepsItsBlanks", "1\n  a b  \n", {{1, "  a b  "}}},
        // Plotter-to-DXF converters write blanks after the code.
        TTokenizerCase{"BlanksAroundTheCode", "0 \nSECTION\n 2\t \r\nENTITIES\n  0  \nEOF\n",
                       {{0, "SECTION"}, {2, "ENTITIES"}, {0, "EOF"}}},
        TTokenizerCase{"CrLfLineEnds", "0\r\nSECTION\r\n2\r\nHEADER\r\n", {{0, "SECTION"}, {2, "HEADER"}}},
        TTokenizerCase{"LoneCrStaysInTheValue", "1\r\nab\rcd\r\n1\nx\r", {{1, "ab\rcd"}, {1, "x\r"}}},
        TTokenizerCase{"ByteOrderMarkAtTheStart", "\xEF\xBB\xBF" "0\nEOF\n", {{0, "EOF"}}},
        TTokenizerCase{"ByteOrderMarkElsewhereIsText", "1\n\xEF\xBB\xBFX\n", {{1, "\xEF\xBB\xBFX"}}},
        TTokenizerCase{"LastLineWithoutLineEnd", "0\nEOF", {{0, "EOF"}}},
        TTokenizerCase{"CodeAtTheVeryEnd", "0\nLINE\n8", {{0, "LINE"}, {8, ""}}},
        TTokenizerCase{"CodeMinusOneEndsTheInput", "0\nA\n-1\nB\n0\nC\n", {{0, "A"}}},
        TTokenizerCase{"SignedCodes", "+5\nA\n-2\nB\n", {{5, "A"}, {-2, "B"}}},
        TTokenizerCase{"CodeBeyond32Bits", "99999999999\nA\n", {{std::numeric_limits<int32_t>::max(), "A"}}},
        TTokenizerCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tokenizer, ACodeLineThatIsNoIntegerEndsTheReadingWithItsLine) {
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"0\nA\nabc\n0\nB\n", "Invalid group code at line 3: [abc]"},
      {"0\nA\n\n 10abc\n1\n", "Invalid group code at line 4: [10abc]"},
      {"1 0\nA\n", "Invalid group code at line 1: [1 0]"},
      {"-\nA\n", "Invalid group code at line 1: [-]"},
      {std::string("\x7f" "ELF\x02\x01\x01\x00\x00\n", 10), "Invalid group code at line 1: [?ELF?????]"},
      {std::string(100, '7') + "x\n", "Invalid group code at line 1: [" + std::string(80, '7') + "...]"},
  };
  // Each message is checked for both the whole read and the byte-at-a-time read, so the line
  // number must not depend on refills.
  for (const auto& c : cases) {
    TTextGroups text(c.input);
    EXPECT_EQ(ErrorOf<EDxfError>([&] { AllGroups(text.Groups); }), c.message);
    TTrickleSource trickle(c.input);
    CDxfTokenizer trickled(trickle);
    EXPECT_EQ(ErrorOf<EDxfError>([&] { AllGroups(trickled); }), c.message);
  }
}

TEST(Tokenizer, AValueLongerThanTheBufferIsReadWhole) {
  // 200000 bytes is meant to exceed any read buffer. The trailing "\r\n" is dropped as the line
  // end, so Value equals the bare string.
  const std::string value(200000, 'v');
  TTextGroups text("1\n" + value + "\r\n0\nEOF\n");
  ASSERT_TRUE(text.Groups.Next());
  EXPECT_EQ(text.Groups.Value, value);
  ASSERT_TRUE(text.Groups.Next());
  EXPECT_EQ(text.Groups.Value, "EOF");
}

// After Unget the same group comes back and Line stays 2, the line of its value. Only the
// following Next moves Line on, to 4.
TEST(Tokenizer, UngetGivesTheSameGroupAgainWithoutCountingLines) {
  TTextGroups text("0\nSECTION\n2\nENTITIES\n");
  ASSERT_TRUE(text.Groups.Next());
  text.Groups.Unget();
  ASSERT_TRUE(text.Groups.Next());
  EXPECT_EQ(text.Groups.Code, 0);
  EXPECT_EQ(text.Groups.Value, "SECTION");
  EXPECT_EQ(text.Groups.Line, 2);
  ASSERT_TRUE(text.Groups.Next());
  EXPECT_EQ(text.Groups.Value, "ENTITIES");
  EXPECT_EQ(text.Groups.Line, 4);
}

TEST(Tokenizer, AWarningNamesTheGroupAndItsLine) {
  TTextGroups text("0\nLINE\n8\nA\n5\n1A\n");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(text.Groups.Next());
  text.Groups.Warn();
  ASSERT_EQ(text.Groups.Warnings.Texts.size(), 1u);
  EXPECT_EQ(text.Groups.Warnings.Texts[0], "Unknow instruction at line 6: code [5], command [1A]");
}

// Each of the 1500 Warn calls is counted, but only MaxKept texts are stored. The 2000-character
// value cuts the stored text to MaxLength.
TEST(Tokenizer, WarningsAreKeptUpToTheLimitAndAllCounted) {
  TTextGroups text("999\n" + std::string(2000, 'x') + "\n");
  ASSERT_TRUE(text.Groups.Next());
  for (int i = 0; i < 1500; ++i) text.Groups.Warn();
  EXPECT_EQ(text.Groups.Warnings.Texts.size(), TDxfWarnings::MaxKept);
  EXPECT_EQ(text.Groups.Warnings.Count, 1500u);
  EXPECT_EQ(text.Groups.Warnings.Texts[0].size(), TDxfWarnings::MaxLength);
}

TEST(Tokenizer, ANumberThatIsNotFiniteNamesItsTrueLine) {
  TTextGroups text("\n\n0\nCIRCLE\n40\n1e999\n");
  ASSERT_TRUE(text.Groups.Next());
  ASSERT_TRUE(text.Groups.Next());
  EXPECT_EQ(ErrorOf<EDxfError>([&] { text.Groups.RealValue(); }), "Invalid number at line 6: code [40], value [1e999]");
}

struct TRealCase {
  std::string text;
  std::optional<double> value;
};

// Conversion stops at the first character it cannot use: "1,5" gives 1, and "1e+" gives 1. Text
// with no number gives 0, and underflow ("1e-400") gives 0. Only infinite or NaN results,
// including overflow from 400 nines, give no value.
TEST(DxfNumbers, RealsAreReadAsTheCLibraryReadsThemButOnlyWhenFinite) {
  const TRealCase cases[] = {
      {"2.5abc", 2.5},  {"abc", 0.0},      {"  -1.5e3x", -1500.0}, {".5", 0.5},   {"-.25", -0.25},
      {"5.", 5.0},      {"1e", 1.0},       {"1e+", 1.0},           {"+3", 3.0},   {"-", 0.0},
      {"", 0.0},        {"\t\r\n7", 7.0},  {"1,5", 1.0},           {"1e-400", 0}, {"0e99999", 0.0},
      {"1e400", std::nullopt},             {"-1e400", std::nullopt},               {"inf", std::nullopt},
      {" -Infinity", std::nullopt},        {"NaN", std::nullopt},  {"nan(1)", std::nullopt},
      {std::string(400, '9'), std::nullopt}};
  for (const TRealCase& c : cases) EXPECT_EQ(DxfTextToReal(c.text), c.value) << "[" << c.text << "]";
}

// Reading stops at the first character that is not a digit, so "1.9" gives 1. Values outside the
// 32-bit range are held at INT32_MAX or INT32_MIN.
TEST(DxfNumbers, IntegersStopAtTheFirstOtherCharacterAndHoldAtTheBounds) {
  const std::pair<const char*, int32_t> cases[] = {
      {"abc", 0}, {"  7", 7}, {"-12x", -12}, {"+4", 4}, {"1.9", 1}, {"", 0},
      {"99999999999", std::numeric_limits<int32_t>::max()}, {"-99999999999", std::numeric_limits<int32_t>::min()}};
  for (const auto& [text, value] : cases) EXPECT_EQ(DxfTextToInt(text), value) << "[" << text << "]";
}

}  // namespace
}  // namespace strovex
