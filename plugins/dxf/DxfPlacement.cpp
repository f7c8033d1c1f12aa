#include "plugins/dxf/DxfPlacement.h"

#include <algorithm>
#include <cmath>

namespace strovex {

namespace {

CPoint3D Cross(const CPoint3D& a, const CPoint3D& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// The direction as a unit vector; nothing for a zero or non-finite one. Scaled by its largest component
// first, so that no square overflows.
bool Normalise(CPoint3D& v) {
  const double largest = std::max({std::fabs(v.X), std::fabs(v.Y), std::fabs(v.Z)});
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  v = {v.X / largest, v.Y / largest, v.Z / largest};
  const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  v = {v.X / length, v.Y / length, v.Z / length};
  return true;
}

}  // namespace

// Arbitrary-axis rule: the object X axis is the world Y axis (when the extrusion lies within 1/64 of the
// world Z axis) or the world Z axis, crossed with the extrusion; the object Y axis is the extrusion
// crossed with the object X axis. A point (x, y, z) is x * Ax + y * Ay + z * N in the world.
TDxfPlacement ObjectToWorld(const CPoint3D& extrusion, double z) {
  CPoint3D n = extrusion;
  if (!Normalise(n) || (n.X == 0 && n.Y == 0 && n.Z > 0)) return {};
  constexpr double nearZ = 1.0 / 64;
  CPoint3D ax = std::fabs(n.X) < nearZ && std::fabs(n.Y) < nearZ ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n);
  Normalise(ax);
  CPoint3D ay = Cross(n, ax);
  Normalise(ay);
  return {ax.X, ay.X, ax.Y, ay.Y, n.X * z, n.Y * z};
}

}  // namespace strovex
