#pragma once
// A point of a DXF drawing: three coordinates in drawing units.

#include <bit>
#include <cstdint>

namespace strovex {

struct CPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool operator==(const CPoint3D&) const = default;
};

// Whether the value is +0 bit for bit, as a value the file does not give is (a -0 it gives is not).
inline bool IsPositiveZero(double value) { return std::bit_cast<uint64_t>(value) == 0; }
inline bool IsPositiveZero(const CPoint3D& point) {
  return IsPositiveZero(point.X) && IsPositiveZero(point.Y) && IsPositiveZero(point.Z);
}

}  // namespace strovex
