#pragma once
// Two red lines through the cursor across the whole page. It covers the whole surface, stays in
// front of every other control and never takes the mouse. Drawn only with ShowCrossHairs on.

#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;

class TCrossHair : public TInternalGraphicControl {
 public:
  explicit TCrossHair(TVectorsView& view);

  // After a cursor move: repaints the 2-pixel strips of the old and the new lines only.
  void TrackCursor();
  void Paint(QPainter& painter) override;
  bool HitTest(int, int) override { return false; }

 private:
  TVectorsView& FView;
};

}  // namespace strovex
