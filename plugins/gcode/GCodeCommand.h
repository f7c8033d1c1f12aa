#pragma once
// The command words the G-code reader takes, with the modal group each belongs to, the parameter letters
// its statement takes from its line and the rule that makes the statement valid. One table for all of it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace strovex {

enum class EGCodeCommand : uint8_t {
  G0, G1, G2, G3, G4, G10, G17, G18, G19, G20, G21, G28, G30, G53,
  G54, G55, G56, G57, G58, G59, G59_1, G59_2, G59_3,
  G90, G91, G92, G92_1, G92_2, G92_3,
  M2, M3, M5, M6, M30, T,
};

// The groups in the order in which the words of one line take effect: the tool is selected before it is
// changed, the modes of a line are set before its move, and a program stop comes last. Two words of one
// group on a line contradict each other. G53 only marks the line's move as one in machine coordinates.
enum class EGCodeGroup : uint8_t {
  ToolSelect,
  ToolChange,
  Spindle,
  Plane,
  Units,
  CoordinateSystem,
  Distance,
  NonModal,
  MachineCoordinates,
  Motion,
  Stop,
};
inline constexpr int GCodeGroupCount = static_cast<int>(EGCodeGroup::Stop) + 1;

// When a statement of the command is valid.
enum class EGCodeRule : uint8_t {
  Always,
  AnyValue,      // at least one parameter letter
  MoveValue,     // a motion word: without any parameter or feed it only sets the motion mode, no statement
  PNotNegative,  // G4: P present and not below 0
  L2PFrom1To9,   // G10: L2, P present, from 1 to 9
  TNotNegative,  // T: T present and not below 0
};

// A letter's bit in a set of letters: bit 0 is A, bit 25 is Z.
constexpr uint32_t LetterBit(char letter) { return uint32_t{1} << (letter - 'A'); }
constexpr uint32_t Letters(std::string_view letters) {
  uint32_t set = 0;
  for (char letter : letters) set |= LetterBit(letter);
  return set;
}

// The letters that make a line a move when no word of the line takes them.
inline constexpr uint32_t AxisLetters = Letters("XYZIJKR");

struct TGCodeCommandSpec {
  std::string_view Word;  // as formatted from the program: "G1", "G59.1", "M6", "T"
  EGCodeCommand Command;
  EGCodeGroup Group;
  uint32_t Takes;  // the parameter letters the statement takes from its line
  EGCodeRule Rule;
};

const TGCodeCommandSpec& CommandSpec(EGCodeCommand command);

// The command of a formatted word ("G1", "G92.3", "M30"); none for a word the reader does not take.
std::optional<EGCodeCommand> FindCommand(std::string_view word);

bool IsMotion(EGCodeCommand command);

}  // namespace strovex
