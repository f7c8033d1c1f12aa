#pragma once
// The valid statements of a program in file order: each one command word with the parameter letters it
// took from its line. The values of all statements lie in one pool, a statement's in letter order, so
// that a program of a million lines takes tens of megabytes, not hundreds.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plugins/gcode/GCodeBlock.h"
#include "plugins/gcode/GCodeCommand.h"

namespace strovex {

struct TGCodeStatement {
  EGCodeCommand Command{};
  bool MachineCoordinates = false;  // G53 on its line: the move's axis values are machine coordinates
  // An arc that begins where a line the reader skipped may have left the tool elsewhere on X or Y: its
  // start is not known, so it is drawn from where the reader stands.
  bool UnknownStart = false;
  // Such an arc that ends at a point given absolutely on such an axis: what it does from where the
  // reader stands is not checked, and when it cannot reach its end from there it is not drawn.
  bool Unchecked = false;
  uint32_t Mask = 0;                // the letters present, bit 0 is A
  uint32_t Line = 0;                // in the program file, from 1
  uint32_t First = 0;               // its first value in the pool

  std::string_view GetCommand() const { return CommandSpec(Command).Word; }
  bool Has(char letter) const { return Mask & LetterBit(letter); }
};

class TGCodeStatementList {
 public:
  void Clear();
  // Room for about as many statements as a program file of this size holds.
  void ReserveFor(std::size_t fileSize);
  std::size_t Count() const { return FStatements.size(); }
  bool Empty() const { return FStatements.empty(); }
  const TGCodeStatement& operator[](std::size_t index) const { return FStatements[index]; }
  auto begin() const { return FStatements.begin(); }
  auto end() const { return FStatements.end(); }
  const TGCodeStatement& Last() const { return FStatements.back(); }

  // Appends a statement of the command holding those of the block's letters that are in `letters`.
  void Append(EGCodeCommand command, bool machineCoordinates, bool unknownStart, bool unchecked, uint32_t line,
              const CGCodeBlock& block, uint32_t letters);

  bool Lookup(const TGCodeStatement& statement, char letter, double& value) const {
    if (!statement.Has(letter)) return false;
    value = FValues[statement.First + std::popcount(statement.Mask & (LetterBit(letter) - 1))];
    return true;
  }
  double ValueOr(const TGCodeStatement& statement, char letter, double absent) const {
    double value = absent;
    Lookup(statement, letter, value);
    return value;
  }

 private:
  std::vector<TGCodeStatement> FStatements;
  std::vector<double> FValues;
};

}  // namespace strovex
