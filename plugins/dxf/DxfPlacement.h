#pragma once
// Where the points of an entity land in the drawing: a plane affine map (x, y) -> (A x + B y + E,
// C x + D y + F). INSERTs place the points of their block with one, entities in object coordinates
// reach world X and Y with one, and maps made one inside the other combine into one.

#include "plugins/dxf/Point3D.h"

namespace strovex {

struct TDxfXY {
  double X = 0;
  double Y = 0;
};

struct TDxfPlacement {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

  TDxfXY Apply(double x, double y) const { return {A * x + B * y + E, C * x + D * y + F}; }
  // This map applied after inner.
  TDxfPlacement After(const TDxfPlacement& inner) const {
    return {A * inner.A + B * inner.C, A * inner.B + B * inner.D, C * inner.A + D * inner.C,
            C * inner.B + D * inner.D, A * inner.E + B * inner.F + E, C * inner.E + D * inner.F + F};
  }
};

// World X and Y of the points of an entity whose coordinates are relative to its extrusion direction
// (the arbitrary-axis rule of DXF), all points lying at the height z in that system. An extrusion of
// (0, 0, 0) stands for (0, 0, 1), which leaves X and Y as they are; (0, 0, -1) mirrors X.
TDxfPlacement ObjectToWorld(const CPoint3D& extrusion, double z);

}  // namespace strovex
