#pragma once
// A square drag handle: the handle of one vertex of the edited polyline (in an edit frame) or the
// stretch handle at the bottom right corner of the selection frame. Its side is cVertexRect rounded
// down to an even number of pixels.

#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;
class TGrEdits;
class TGrSelects;
class TGrVertex;

class TRealVertex : public TInternalGraphicControl {
 public:
  // A vertex handle of an edit frame at the document point (x, y).
  TRealVertex(TVectorsView& view, TGrEdits& edits, double x, double y);
  // The stretch handle of a selection frame.
  TRealVertex(TVectorsView& view, TGrSelects& selects);

  TGrEdits* Edits() const { return FEdits; }
  TGrSelects* Selects() const { return FSelects; }
  bool Dragging = false;
  bool Selected = false;
  double X = 0;  // the handle's point in document points (vertex handles)
  double Y = 0;
  // The vertex it stands for while its polyline is edited.
  TGrVertex* Vertex = nullptr;

  // Half the handle's side plus one: the pixel offset of the vertex from the handle's corner.
  static int Anchor(int vertexRect);
  // Places the handle over its point (when it has a parent).
  void UpdatePosition();
  // Makes this the selected vertex handle of its frame (its list line becomes current).
  void SetSelected(bool on);
  void SetX(double x) { X = x; }
  void SetY(double y) { Y = y; }
  // The handle's vertex while the document is in edit mode on a polyline, else nullptr.
  TGrVertex* VertexOf() const;
  // Asks the edit frame to delete this handle's vertex once the current action has finished.
  void RequestDelete();
  // Sets the vertex's pen state, rewrites the object's list lines and selects the handle.
  void SetPenDown(bool down);

  void Paint(QPainter& painter) override;
  bool HitTest(int x, int y) override;
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void MouseMove(Qt::MouseButtons buttons, int x, int y) override;
  void MouseUp(Qt::MouseButton button, int x, int y) override;

 private:
  TVectorsView& FView;
  TGrEdits* FEdits = nullptr;
  TGrSelects* FSelects = nullptr;
};

}  // namespace strovex
