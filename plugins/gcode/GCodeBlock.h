#pragma once
// One line of a G-code program, parsed: its command words, one slot per modal group, and the values of
// its parameter letters in 26 slots with a bit per letter present. Letters are upper-cased ASCII and
// numbers are read without regard to the locale.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/gcode/GCodeCommand.h"

namespace strovex {

// The O-word statement of a line: the start and end of a subroutine's definition, a call, the
// statements of loops and branches after which the tool may stand elsewhere than after the lines read
// last (the end of a loop's body or of a branch, a jump out of a loop), and the others (the opening of
// a loop or a branch, a program number).
enum class EGCodeOWord : uint8_t { None, Sub, EndSub, Call, Flow, Other };

class CGCodeBlock {
 public:
  // Fills the block from one line. Comments ("(" to ")" and ";" to the end of the line) are dropped, a
  // line holding only "%" (the tape marker) is empty. False when the line is rejected as a whole: a
  // character outside the reader's letters, a number out of range, or two words of one group.
  bool Parse(std::string_view text);

  // Parameter letters present (bit 0 is A); I, J, K, L, P, R, T, X, Y, Z are kept. N (the line number),
  // F (the feed), S (the spindle speed), H and D (the offset registers of G43 and G41/G42, words the
  // reader skips) are dropped whatever their value is written as: a number with or without a decimal
  // point, a parameter, an expression or a maths function ("F SIN[90]"). A word of any letter without
  // its value ("X", "G", "F-") rejects the line.
  uint32_t Mask = 0;
  std::array<double, 26> Values{};
  // The line held an F word: a motion word with a feed alone still makes a move to where the tool stands.
  bool HasFeed = false;

  bool Lookup(char letter, double& value) const;
  // The command word of a group on this line.
  std::optional<EGCodeCommand> Word(EGCodeGroup group) const { return FWords[static_cast<std::size_t>(group)]; }
  // A G or M word the reader does not take (a canned cycle, compensation, coolant…) was on the line.
  bool UnknownG = false;
  bool UnknownM = false;
  // The line held a G word, taken or not (also when Parse rejected it).
  bool HasGWord = false;
  // An O-word statement (Parse rejects its line) and its label: the number without leading zeros or
  // the name without blanks ("100", "<PART>").
  EGCodeOWord OWord = EGCodeOWord::None;
  std::string OLabel;
  // The line may move the tool where the reader does not follow it: a call of a subroutine (an O-word
  // call, M98, G65), or the end of a loop's body or a branch.
  bool MovesUnseen() const { return FCall || OWord == EGCodeOWord::Call || OWord == EGCodeOWord::Flow; }
  bool HasWords() const;
  // The axis letters X, Y and Z the line names outside its comments, expressions, parameter names and
  // the names of maths functions, read or not: what a line that was not read whole may have moved.
  uint32_t AxisWords() const;

  // Number readers: read from text at position, passing over spaces and tabs, taking digits and signs
  // (and "." for a real), and advance position past what they took. The value is the leading number
  // of what was taken; none when no digits were taken ("X", "X-", "X.") or it lies beyond the range of
  // the result.
  static std::optional<int32_t> ReadInteger(std::string_view text, std::size_t& position);
  static std::optional<double> ReadReal(std::string_view text, std::size_t& position);
  // The letter at position and its number, formatted as "%c%d" ("G01" gives "G1"), or as "%c%.1f" when
  // a "." follows the integer and is not the last character ("G59.1"); none for a missing number or one
  // out of range.
  static std::optional<std::string> ReadCommandWord(std::string_view text, std::size_t& position);

 private:
  bool SetWord(EGCodeGroup group, EGCodeCommand command);
  bool ParseWords(std::string_view text);
  void ParseOWord(std::string_view text);

  std::array<std::optional<EGCodeCommand>, GCodeGroupCount> FWords{};
  std::string FClean;
  bool FCall = false;  // M98 or G65
};

}  // namespace strovex
