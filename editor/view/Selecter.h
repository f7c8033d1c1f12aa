#pragma once
// The rubber band of the drawing surface: shown while the left button is dragged in the zoom or the
// draw mode, it previews what will be made; released, it zooms to its rectangle or adds a line,
// rectangle, triangle, ellipse (as polylines) or drill point to the document, and the mouse mode
// returns to the arrow.

#include <vector>

#include "editor/model/EditorFunctions.h"
#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;
class TPolyLines;
class TGrPolyLine;

class TSelecter : public TInternalGraphicControl {
 public:
  explicit TSelecter(TVectorsView& view);

  TPolyLines* Document = nullptr;  // taken from the view each time the band is shown
  int Margin = 2;                  // pixels between the band and the control's edge (odd after layout)
  int StartX = 0, StartY = 0;      // where the drag began (surface pixels)
  int EndX = 0, EndY = 0;          // the moving corner

  void Show();
  void Hide() { SetVisible(false); }
  void SetCorners(int startX, int startY, int endX, int endY);
  void SetStartX(int x);
  void SetStartY(int y);
  void SetEndX(int x);
  void SetEndY(int y);
  void SetEnd(int x, int y);
  // Zooms or makes the view's shape, after the view has hidden the band. A release without extent
  // in the zoom, rectangle, triangle or ellipse shape only beeps and keeps the mode.
  void Finish();

  void Paint(QPainter& painter) override;

 protected:
  void ZOrderChanged() override;

 private:
  void Layout();
  TGrPolyLine* CreateEllipse(double zoom);

  TVectorsView& FView;
};

// The vertices of an ellipse in the rectangle of points (left, top) to (right, bottom): a closed
// outline, stepped along its shorter axis, every point rounded to whole points, the repeat of a point
// equal to the one before left out. Empty when the shorter half-axis rounds to 0.
std::vector<TRealPoint> EllipseVertices(double left, double top, double right, double bottom);

}  // namespace strovex
