#include "plugins/gcode/GCodeStatementList.h"

#include <limits>
#include <stdexcept>

namespace strovex {

void TGCodeStatementList::Clear() {
  FStatements.clear();
  FValues.clear();
}

void TGCodeStatementList::Append(EGCodeCommand command, bool machineCoordinates, uint32_t line,
                                 const CGCodeBlock& block, uint32_t letters) {
  const uint32_t mask = block.Mask & letters;
  if (FValues.size() + std::popcount(mask) > std::numeric_limits<uint32_t>::max())
    throw std::length_error("The program has too many values.");
  FStatements.push_back({command, machineCoordinates, mask, line, static_cast<uint32_t>(FValues.size())});
  for (uint32_t rest = mask; rest; rest &= rest - 1) FValues.push_back(block.Values[std::countr_zero(rest)]);
}

}  // namespace strovex
