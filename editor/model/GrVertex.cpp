/*
 * Vertex edits that report position changes to the owning polyline, so its kept bounds and path
 * boxes are retaken, and that keep the handle in step in edit mode.
 */
#include "editor/model/GrVertex.h"

#include "editor/model/GrPolyLine.h"
#include "editor/model/PolyLines.h"

namespace strovex {

void TGrVertex::AssignVertex(const TGrVertex& source) {
  PenDown = source.PenDown;
  // An unchanged position leaves the polyline's bounds known.
  if (X != source.X || Y != source.Y) Owner()->VertexMoved();
  X = source.X;
  Y = source.Y;
  Commands.AppendCopies(source.Commands);
}

void TGrVertex::SetX(double value) {
  X = value;
  Owner()->VertexMoved();
}

void TGrVertex::SetY(double value) {
  Y = value;
  Owner()->VertexMoved();
}

void TGrVertex::UpdateHandle() {
  TPolyLines* document = Owner()->Document();
  if (document && document->EditMode && document->View()) document->View()->VertexChanged(*this, false);
}

}  // namespace strovex
