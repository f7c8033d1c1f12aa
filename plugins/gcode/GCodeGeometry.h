#pragma once
// The geometry of a G-code toolpath: points in program units, the isometric projection of the preview,
// and arcs in the XY plane, flattened into points one degree apart.

#include <array>
#include <cstdint>
#include <utility>

#include "plugins/common/PlugInInterface.h"

namespace strovex {

using TGCodePoint = std::array<double, 3>;  // X, Y, Z

// The isometric view of a point: px = √3 × (y − x) / 2, py = z − (x + y) / 2.
std::pair<double, double> Project(const TGCodePoint& point);

struct TGCodeArc {
  double CentreX = 0;
  double CentreY = 0;
  double Radius = 0;      // the distance of the start point from the centre
  double EndRadius = 0;   // the distance of the end point from the centre
  double StartAngle = 0;  // of the start point about the centre
  double Sweep = 0;       // signed, positive counter-clockwise; a whole turn when start and end coincide in XY
};

// The centre of an arc given by its radius r (G2 clockwise, G3 counter-clockwise). A positive r gives
// the arc of at most half a turn, a negative r the longer one. When |r| is shorter than half the chord
// the centre is the chord's midpoint: the half circle on the chord.
std::pair<double, double> CentreFromRadius(const TGCodePoint& start, const TGCodePoint& end, double r, bool clockwise);

// The arc from start to end about a centre, in the commanded direction: its radii, the angle of its
// start and its sweep.
TGCodeArc ArcAngles(const TGCodePoint& start, const TGCodePoint& end, double centreX, double centreY, bool clockwise);

// The number of points ArcPoints writes for the arc: one on every whole degree of the sweep short of the
// end, and the end.
uint32_t ArcPointCount(const TGCodeArc& arc);

// Writes the ArcPointCount(arc) points of the arc after its start from points on: one on every whole
// degree of the sweep short of the end, then the end exactly. The radius and Z move from the start's to
// the end's in step with the angle (a spiral where the end lies off the start's circle, a helix where Z
// changes). Returns the place after the last point written.
PlugInPoint* ArcPoints(const TGCodeArc& arc, const TGCodePoint& start, const TGCodePoint& end, PlugInPoint* points);

}  // namespace strovex
