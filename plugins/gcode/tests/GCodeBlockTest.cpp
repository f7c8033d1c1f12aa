#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plugins/gcode/GCodeBlock.h"

namespace strovex {
namespace {

TEST(GCodeNumbers, TheReadersTakeDigitsSignsAndBlanksAndReadTheLeadingNumber) {
  const struct {
    const char* text;
    std::optional<double> real;
    std::size_t realEnd;
    std::optional<int32_t> integer;
    std::size_t integerEnd;
  } cases[] = {
      {"10Y5", 10, 2, 10, 2},
      {"-.5", -0.5, 3, std::nullopt, 1},  // the integer reader stops at "." with a sign and no digits
      {"1-2X", 1, 3, 1, 3},          // the conversion stops at the second sign
      {" 1 0 Y", 10, 5, 10, 5},      // blanks among the digits are passed over
      {"+7.25", 7.25, 5, 7, 2},
      {"X", std::nullopt, 0, std::nullopt, 0},  // no number is no 0
      {".", std::nullopt, 1, std::nullopt, 0},
      {"-", std::nullopt, 1, std::nullopt, 1},
      {"+-5", std::nullopt, 3, std::nullopt, 3},  // one sign only
      {"2147483647", 2147483647.0, 10, 2147483647, 10},
      {"-2147483648", -2147483648.0, 11, INT32_MIN, 11},
      {"2147483648", 2147483648.0, 10, std::nullopt, 10},
  };
  for (const auto& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(CGCodeBlock::ReadReal(c.text, position), c.real) << c.text;
    EXPECT_EQ(position, c.realEnd) << c.text;
    position = 0;
    EXPECT_EQ(CGCodeBlock::ReadInteger(c.text, position), c.integer) << c.text;
    EXPECT_EQ(position, c.integerEnd) << c.text;
  }
  std::size_t position = 0;
  EXPECT_EQ(CGCodeBlock::ReadReal(std::string(400, '9'), position), std::nullopt) << "beyond the range of a double";
}

TEST(GCodeNumbers, CommandWordsLoseLeadingZerosAndKeepOneDecimal) {
  const struct {
    const char* text;
    std::optional<std::string> word;
    std::size_t end;
  } cases[] = {
      {"G01X5", "G1", 3},   {"M06", "M6", 3},      {"G59.1", "G59.1", 5}, {"G92.30", "G92.3", 6},
      {"G 1 X", "G1", 4},   {"G1.", "G1", 2},      // "." as the last character stays for the parser
      {"G1. X", "G1.0", 4}, {"G-3", "G-3", 3},     {"G99999999999", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(CGCodeBlock::ReadCommandWord(c.text, position), c.word) << c.text;
    if (c.word) {
      EXPECT_EQ(position, c.end) << c.text;
    }
  }
}

TEST(GCodeBlockParse, WordsGoToTheirSlotsAndCommentsAreDropped) {
  CGCodeBlock block;
  ASSERT_TRUE(block.Parse("n10 g01 x5 y-2.5 (move) s1000 f300 ; the rest is a comment X99"));
  EXPECT_EQ(block.Mask, LetterBit('X') | LetterBit('Y'));
  EXPECT_TRUE(block.HasFeed);
  double value = 0;
  EXPECT_TRUE(block.Lookup('Y', value));
  EXPECT_EQ(value, -2.5);
  EXPECT_EQ(block.Word(EGCodeGroup::Motion), EGCodeCommand::G1);

  ASSERT_TRUE(block.Parse("G90 G17 G41 M8 T2 M6"));
  EXPECT_EQ(block.Word(EGCodeGroup::Distance), EGCodeCommand::G90);
  EXPECT_EQ(block.Word(EGCodeGroup::Plane), EGCodeCommand::G17);
  EXPECT_EQ(block.Word(EGCodeGroup::ToolSelect), EGCodeCommand::T);
  EXPECT_EQ(block.Word(EGCodeGroup::ToolChange), EGCodeCommand::M6);
  EXPECT_TRUE(block.UnknownG);
  EXPECT_TRUE(block.UnknownM);

  // N, F, S, H and D are dropped whatever their values are written as, so that the rest of their line
  // counts; the axis words a line names are told apart from those in expressions and parameter names.
  ASSERT_TRUE(block.Parse("N1.5 G43 H1.0 G20 G41 D#2 S1000.0 F[#101 * [2 + #<_x>]]"));
  EXPECT_EQ(block.Mask, 0u);
  EXPECT_EQ(block.Word(EGCodeGroup::Units), EGCodeCommand::G20);
  EXPECT_TRUE(block.UnknownG);
  EXPECT_EQ(block.AxisWords(), 0u);
  EXPECT_FALSE(block.Parse("G1 X[#<_y> + 1] Y#2 F#<zfeed> (Z) ; Z"));
  EXPECT_EQ(block.AxisWords(), LetterBit('X') | LetterBit('Y'));

  // The letters of maths functions are no words, outside brackets as inside.
  EXPECT_FALSE(block.Parse("#1=EXP[1] + EXISTS [#<y>] + ATAN[#<z>]/[2]"));
  EXPECT_EQ(block.AxisWords(), 0u);
  EXPECT_FALSE(block.Parse("G1 Y SIN[30] X"));
  EXPECT_EQ(block.AxisWords(), LetterBit('X') | LetterBit('Y'));

  ASSERT_TRUE(block.Parse("  % "));
  EXPECT_FALSE(block.HasWords());
  ASSERT_TRUE(block.Parse("(only a comment"));
  EXPECT_FALSE(block.HasWords());
}

TEST(GCodeBlockParse, LinesTheReaderCannotTakeAreRejectedWhole) {
  CGCodeBlock block;
  for (const char* line : {"G1 X10 A5", "G1 X[1+2]", "#1=5", "/G1 X5", "G0 G1 X5", "G20 G21",
                           "T1 T2", "G1.", "L2.5", "G1 X1e5"}) {
    EXPECT_FALSE(block.Parse(line)) << line;
  }
  EXPECT_TRUE(block.HasGWord) << "the last rejected line held a G word";
}

// An O-word statement rejects its line and is told by its keyword, with its label: the number without
// leading zeros or the name without blanks. A call, the end of a loop's body or of a branch and a jump
// out of a loop may leave the tool elsewhere, as M98 and G65 calls do.
TEST(GCodeBlockParse, OWordsAreToldByTheirKeywordAndLabel) {
  const struct {
    const char* line;
    EGCodeOWord word;
    const char* label;
    bool movesUnseen;
  } cases[] = {
      {"O0100 SUB", EGCodeOWord::Sub, "100", false},
      {"o100 endsub [1]", EGCodeOWord::EndSub, "100", false},
      {"o<Part 1> call [2] [3]", EGCodeOWord::Call, "<PART1>", true},
      {"N10 O101 ENDWHILE", EGCodeOWord::Flow, "101", true},
      {"O102 while [#1 LT 3]", EGCodeOWord::Flow, "102", true},
      {"O103 endrepeat", EGCodeOWord::Flow, "103", true},
      {"O104 else", EGCodeOWord::Flow, "104", true},
      {"O105 break", EGCodeOWord::Flow, "105", true},
      {"O106 if [#1 GT 0]", EGCodeOWord::Other, "106", false},
      {"O107 repeat [3]", EGCodeOWord::Other, "107", false},
      {"O1000 (part)", EGCodeOWord::Other, "1000", false},
      {"G1 X1 M98 P100", EGCodeOWord::None, "", true},
      {"G65 P9010 A1", EGCodeOWord::None, "", true},
      {"G1 X1 M8", EGCodeOWord::None, "", false},
  };
  CGCodeBlock block;
  for (const auto& c : cases) {
    block.Parse(c.line);
    EXPECT_EQ(block.OWord, c.word) << c.line;
    EXPECT_EQ(block.OLabel, c.label) << c.line;
    EXPECT_EQ(block.MovesUnseen(), c.movesUnseen) << c.line;
  }
}

}  // namespace
}  // namespace strovex
