#pragma once
// One point of a polyline: where it is, whether the tool is down there, and the manual commands
// written before the move to it.

#include <cstdint>

#include "editor/model/HandCommand.h"

namespace strovex {

class TGrPolyLine;

// Vertices are made and freed only by their polyline, which keeps them in blocks (VertexStore.h):
// a vertex keeps its address for its whole life.
class TGrVertex {
 public:
  TGrVertex(const TGrVertex&) = delete;
  TGrVertex& operator=(const TGrVertex&) = delete;

  // A position changes through SetX and SetY or the polyline's operations, which keep the polyline's
  // bounds right (TGrPolyLine::RecalcBounds); never by assigning X or Y.
  double X;
  double Y;
  TAdditionalList Commands;
  // The segment to a neighbour is cut when either end has PenDown, a travel move otherwise.
  bool PenDown = true;

  // Read from the vertex's block (VertexStore.cpp).
  TGrPolyLine* Owner() const;
  // Copies PenDown and the position, and appends copies of the source's commands.
  void AssignVertex(const TGrVertex& source);
  void SetX(double value);
  void SetY(double value);
  // In edit mode, the vertex's handle follows it.
  void UpdateHandle();

 private:
  friend class TVertexStore;
  TGrVertex(uint32_t slot, double x, double y) : X(x), Y(y), FSlot(slot) {}
  ~TGrVertex() = default;

  uint32_t FSlot;  // the vertex's place in its block, whose first slot names the polyline
};

}  // namespace strovex
