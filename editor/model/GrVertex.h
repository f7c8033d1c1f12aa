#pragma once
// One point of a polyline: where it is, whether the tool is down there, and the manual commands
// written before the move to it.

#include "editor/model/HandCommand.h"

namespace strovex {

class TGrPolyLine;

class TGrVertex {
 public:
  TGrVertex(TGrPolyLine* owner, double x, double y) : X(x), Y(y), FOwner(owner) {}
  TGrVertex(const TGrVertex&) = delete;
  TGrVertex& operator=(const TGrVertex&) = delete;

  double X;
  double Y;
  TAdditionalList Commands;
  // The segment to a neighbour is cut when either end has PenDown, a travel move otherwise.
  bool PenDown = true;

  TGrPolyLine* Owner() const { return FOwner; }
  // Copies PenDown and the position, and appends copies of the source's commands.
  void AssignVertex(const TGrVertex& source);
  void SetX(double value);
  void SetY(double value);
  // In edit mode, the vertex's handle follows it.
  void UpdateHandle();

 private:
  TGrPolyLine* FOwner;
};

}  // namespace strovex
