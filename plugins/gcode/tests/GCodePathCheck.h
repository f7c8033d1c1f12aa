#pragma once
// The path a G-code program describes, as straight lines and arcs in program units, and the check that
// the points a program became follow it: every point on the path, in order, and every piece's end among
// them.

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace strovex::gcode_test {

// One piece of a path: a straight line or an arc (with its centre) to its end point.
struct TPiece {
  enum EKind { Line, Clockwise, CounterClockwise } Kind;
  double X, Y;
  double CentreX = 0, CentreY = 0;
};
inline TPiece LineTo(double x, double y) { return {TPiece::Line, x, y}; }
inline TPiece ArcTo(TPiece::EKind kind, double x, double y, double cx, double cy) { return {kind, x, y, cx, cy}; }

struct TExpectedPath {
  double StartX, StartY;
  std::vector<TPiece> Pieces;
};

using TXYPoint = std::pair<double, double>;

// Empty when the points (program units, Y up) start at the path's start, lie on its pieces within the
// tolerance, move along each piece, hit every piece's end and stop at the last; otherwise what differs.
std::string PathFollows(std::span<const TXYPoint> points, const TExpectedPath& path, double tolerance);

}  // namespace strovex::gcode_test
