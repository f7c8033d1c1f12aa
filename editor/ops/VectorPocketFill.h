#pragma once
// The contour-offset pocket fill ("Vector method"): rings offset inward from the contour by a fixed
// step, one inside the other, each region's rings chained into one path; a ring that crosses or
// touches itself is split there and each part is followed on its own.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "editor/ops/LinesStack.h"

namespace strovex {

class TGrPolyLine;
class TToolTable;

// Raised by the fill for a contour that crosses itself. Where: the crossing with the least X (then
// the least Y), in document points.
class TSelfCrossingError : public std::runtime_error {
 public:
  explicit TSelfCrossingError(const TRealPoint& where) : std::runtime_error("The outline crosses itself."), Where(where) {}
  TRealPoint Where;
};

// The paths of the fill of one contour (its points in order; it is closed here when it is not), in
// cutting order. Raises TSelfCrossingError for a contour that crosses itself, and an error when the
// rings do not come to an end within maxPasses offset passes (0: the number the contour's size allows).
std::vector<TExPoints> ContourOffsetPaths(const TExPoints& contour, double offsetStep, int maxPasses = 0);

// Closes the contour in the document when its ends are more than 1e-6 apart; raises
// "One of selected PolyLine have less 3 vertexes." for fewer than 3 vertices.
void CheckFillContour(TGrPolyLine& line);

// Fills one contour of a document: every path of the fill becomes a new polyline of the contour's
// document with the tool and the Z step (mm). A contour that crosses itself is refused, naming the
// crossing in millimetres as the editor shows positions; a refused contour is left as it was.
void VectorPocketFill(TGrPolyLine& line, const TToolTable& tools, uint16_t toolNumber, double factor, double zStep);

}  // namespace strovex
