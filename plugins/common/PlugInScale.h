#pragma once
// The scale the editor passes to a plug-in's LoadFile, in percent.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace strovex {

// Millimetres per unit from the percent, taken as an unsigned 32-bit number as the interface defines it.
// A scale of 0 would collapse the drawing into one point (and leave the arc step without a size): refused.
inline double ScaleFromPercent(int32_t percent) {
  if (percent == 0) throw std::invalid_argument("The scale must be above 0 percent (it is 0).");
  return static_cast<uint32_t>(percent) * 0.01;
}

}  // namespace strovex
