#pragma once
// A point of a DXF drawing: three coordinates in drawing units.

namespace strovex {

struct CPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool operator==(const CPoint3D&) const = default;
};

}  // namespace strovex
