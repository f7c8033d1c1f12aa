#include "plugins/gcode/tests/GCodePathCheck.h"

#include <cmath>
#include <numbers>

namespace strovex::gcode_test {
namespace {

// Whether a point lies on the piece that runs from (fromX, fromY), and how far along it (a length on a
// line, an angle on an arc).
bool OnPiece(const TPiece& piece, double fromX, double fromY, double x, double y, double tolerance, double& along) {
  if (piece.Kind == TPiece::Line) {
    const double dx = piece.X - fromX, dy = piece.Y - fromY;
    const double length = std::hypot(dx, dy);
    if (length == 0) return std::hypot(x - fromX, y - fromY) <= tolerance;
    along = ((x - fromX) * dx + (y - fromY) * dy) / length;
    const double off = std::fabs((x - fromX) * dy - (y - fromY) * dx) / length;
    return off <= tolerance && along >= -tolerance && along <= length + tolerance;
  }
  const double radius = std::hypot(fromX - piece.CentreX, fromY - piece.CentreY);
  if (std::fabs(std::hypot(x - piece.CentreX, y - piece.CentreY) - radius) > tolerance) return false;
  const double direction = piece.Kind == TPiece::CounterClockwise ? 1 : -1;
  const double start = std::atan2(fromY - piece.CentreY, fromX - piece.CentreX);
  along = std::remainder(direction * (std::atan2(y - piece.CentreY, x - piece.CentreX) - start), 2 * std::numbers::pi);
  if (along < -1e-9) along += 2 * std::numbers::pi;
  return true;
}

}  // namespace

std::string PathFollows(std::span<const TXYPoint> points, const TExpectedPath& path, double tolerance) {
  if (points.empty() || std::hypot(points[0].first - path.StartX, points[0].second - path.StartY) > tolerance)
    return "the points do not start at the path's start";
  std::size_t next = 1;
  double fromX = path.StartX, fromY = path.StartY;
  for (std::size_t p = 0; p < path.Pieces.size(); ++p) {
    const TPiece& piece = path.Pieces[p];
    const bool fullCircle = piece.Kind != TPiece::Line && fromX == piece.X && fromY == piece.Y;
    double lastAlong = -1;
    for (;; ++next) {
      if (next == points.size()) return "the points end before piece " + std::to_string(p);
      const auto [x, y] = points[next];
      double along = 0;
      const bool atEnd = std::hypot(x - piece.X, y - piece.Y) <= tolerance;
      if (!OnPiece(piece, fromX, fromY, x, y, tolerance, along) || (!atEnd && along < lastAlong - tolerance))
        return "point " + std::to_string(next) + " is off piece " + std::to_string(p);
      // A full circle ends where it starts: its end is the point that comes after it has gone round.
      if (atEnd && (!fullCircle || lastAlong > std::numbers::pi)) break;
      lastAlong = along;
    }
    ++next;
    fromX = piece.X;
    fromY = piece.Y;
  }
  if (next != points.size()) return "the points go on after the last piece";
  return "";
}

}  // namespace strovex::gcode_test
