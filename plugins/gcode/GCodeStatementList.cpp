#include "plugins/gcode/GCodeStatementList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace strovex {

void TGCodeStatementList::Clear() {
  FStatements.clear();
  FValues.clear();
}

void TGCodeStatementList::ReserveFor(std::size_t fileSize) {
  // CAM output takes some 20 characters per statement and 8 per value; room that stays unused is never
  // touched, and a larger program only grows the lists once or twice more.
  constexpr std::size_t Most = std::size_t{1} << 26;
  FStatements.reserve(std::min(fileSize / 16, Most));
  FValues.reserve(std::min(fileSize / 8, Most));
}

void TGCodeStatementList::Append(EGCodeCommand command, bool machineCoordinates, bool unknownStart, bool unchecked,
                                 uint32_t line, const CGCodeBlock& block, uint32_t letters) {
  const uint32_t mask = block.Mask & letters;
  if (FValues.size() + std::popcount(mask) > std::numeric_limits<uint32_t>::max())
    throw std::length_error("The program has too many values.");
  FStatements.push_back(
      {command, machineCoordinates, unknownStart, unchecked, mask, line, static_cast<uint32_t>(FValues.size())});
  for (uint32_t rest = mask; rest; rest &= rest - 1) FValues.push_back(block.Values[std::countr_zero(rest)]);
}

}  // namespace strovex
