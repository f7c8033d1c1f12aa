#pragma once
// The control of one drawing object on the surface: it has the object's control rectangle, paints
// the object into the cached drawing, and selects it when clicked in the arrow mode.

#include "editor/model/DocumentView.h"
#include "editor/model/GrObj.h"
#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;

class TObjectItem : public TInternalGraphicControl, public TObjectControl {
 public:
  TObjectItem(TVectorsView& view, TGrObj& object);

  TGrObj& Object() const { return FObject; }

  void Paint(QPainter& painter) override;
  // Only in the arrow mode: on a segment or near a vertex of a polyline, inside a drill's square.
  bool HitTest(int x, int y) override;
  // In edit mode the clicked object becomes the edited one; otherwise a click toggles its selection
  // (replacing the selection unless Shift is held) and marks it as dragged until the release.
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void MouseMove(Qt::MouseButtons buttons, int x, int y) override;
  void MouseUp(Qt::MouseButton button, int x, int y) override;

 protected:
  void ZOrderChanged() override;

 private:
  friend class TVectorsView;
  TVectorsView& FView;
  TGrObj& FObject;
  std::size_t FSlot = 0;  // its place among the view's controls
};

}  // namespace strovex
