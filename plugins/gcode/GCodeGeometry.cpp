#include "plugins/gcode/GCodeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace strovex {
namespace {

constexpr double FullTurn = 2 * std::numbers::pi;
constexpr double Degree = std::numbers::pi / 180;
// A point closer to the end than this angle is left out: the end itself follows exactly.
constexpr double EndSlack = 1e-9;

}  // namespace

std::pair<double, double> Project(const TGCodePoint& point) {
  const auto [x, y, z] = point;
  return {std::numbers::sqrt3 * (y - x) * 0.5, z - (x + y) * 0.5};
}

std::pair<double, double> CentreFromRadius(const TGCodePoint& start, const TGCodePoint& end, double r, bool clockwise) {
  const double dx = end[0] - start[0];
  const double dy = end[1] - start[1];
  const double chord = std::hypot(dx, dy);
  const double half = chord / 2;
  const double radius = std::fabs(r);
  const double h = radius > half ? std::sqrt((radius - half) * (radius + half)) : 0;
  // The unit normal on the left of the chord's direction; straight up for a chord of no length.
  const double nx = chord > 0 ? -dy / chord : 0;
  const double ny = chord > 0 ? dx / chord : 1;
  const double side = (clockwise == (r < 0)) ? 1 : -1;
  return std::pair{start[0] + dx / 2 + side * h * nx, start[1] + dy / 2 + side * h * ny};
}

TGCodeArc ArcAngles(const TGCodePoint& start, const TGCodePoint& end, double centreX, double centreY, bool clockwise) {
  const double sx = start[0] - centreX, sy = start[1] - centreY;
  const double ex = end[0] - centreX, ey = end[1] - centreY;
  TGCodeArc arc{centreX, centreY, std::hypot(sx, sy), std::hypot(ex, ey), std::atan2(sy, sx), FullTurn};
  if (start[0] != end[0] || start[1] != end[1]) {
    // The angle from the start to the end counter-clockwise, turned into the commanded direction.
    double sweep = std::atan2(sx * ey - sy * ex, sx * ex + sy * ey);
    if (clockwise) sweep = -sweep;
    if (sweep < 0) sweep += FullTurn;
    arc.Sweep = sweep;
  }
  if (clockwise) arc.Sweep = -arc.Sweep;
  return arc;
}

// The points lie at i whole degrees for every i >= 1 with i * Degree < sweep - EndSlack. The quotient
// gives i nearly; the two loops settle it on the same comparison, so that rounding in the division
// never makes the count differ from the points written.
uint32_t ArcPointCount(const TGCodeArc& arc) {
  const double limit = std::fabs(arc.Sweep) - EndSlack;
  uint32_t steps = static_cast<uint32_t>(std::clamp(std::floor(limit / Degree), 0.0, 360.0));
  while (steps > 0 && !(steps * Degree < limit)) --steps;
  while ((steps + 1) * Degree < limit) ++steps;
  return steps + 1;
}

PlugInPoint* ArcPoints(const TGCodeArc& arc, const TGCodePoint& start, const TGCodePoint& end, PlugInPoint* points) {
  const double sweep = std::fabs(arc.Sweep);
  const double direction = arc.Sweep < 0 ? -1 : 1;
  const double rise = end[2] - start[2];
  const double widening = arc.EndRadius - arc.Radius;
  const uint32_t count = ArcPointCount(arc);
  // By index, so that no rounding of a running angle adds or drops a step: at most 359 of them.
  for (uint32_t i = 1; i < count; ++i) {
    const double turned = i * Degree;
    const double share = turned / sweep;
    const double angle = arc.StartAngle + direction * turned;
    const double radius = arc.Radius + widening * share;
    *points++ = {arc.CentreX + radius * std::cos(angle), arc.CentreY + radius * std::sin(angle),
                 start[2] + rise * share};
  }
  *points++ = {end[0], end[1], end[2]};
  return points;
}

}  // namespace strovex
