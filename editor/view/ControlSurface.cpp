/*
 * Finds, paints and restacks the graphic controls of a surface through two spatial indexes, one
 * for the Objects layer and one for overlays. Each control keeps its layer and a Z order that
 * grows at the front and shrinks at the back, and these decide both the hit order and the paint
 * order. Controls report moves in pairs, BoundsChanging before and BoundsChanged after, so the
 * index drops the old bounds and takes the new ones, and both areas are invalidated. Detaching or
 * abandoning objects also clears a capture pointing at them and bumps FObjectsGeneration.
 */
#include "editor/view/ControlSurface.h"

#include <algorithm>

#include "editor/model/PaintingFlags.h"

namespace strovex {

// Candidates are sorted by layer and then by Z, front first, so the front-most control whose own
// hit test accepts the point wins, in coordinates relative to the control.
TInternalGraphicControl* TControlSurface::ControlAt(QPoint point, bool overlaysOnly) {
  FScratch.clear();
  FOverlayIndex.QueryPoint(point, FScratch);
  if (!overlaysOnly) FObjectIndex.QueryPoint(point, FScratch);
  std::sort(FScratch.begin(), FScratch.end(), [](const TInternalGraphicControl* a, const TInternalGraphicControl* b) {
    return a->FLayer != b->FLayer ? a->FLayer > b->FLayer : a->FZ > b->FZ;
  });
  // A hit test may change the surface (a frame remembers what it hit), so the candidates are copied.
  const std::vector<TInternalGraphicControl*> candidates = FScratch;
  for (TInternalGraphicControl* control : candidates)
    if (control->HitTest(point.x() - control->Left(), point.y() - control->Top())) return control;
  return nullptr;
}

void TControlSurface::ControlsIn(const QRect& rect, TControlLayer layer, std::vector<TInternalGraphicControl*>& out) const {
  out.clear();
  (layer == TControlLayer::Objects ? FObjectIndex : FOverlayIndex).QueryRectBackToFront(rect, out);
}

// Each control is painted clipped to its part of the clip rectangle and with its top-left as the
// origin, shifted by origin into the painter's coordinates.
void TControlSurface::PaintControls(QPainter& painter, const QRect& clip, TControlLayer layer, QPoint origin) const {
  if (!PaintingEnabled) return;
  std::vector<TInternalGraphicControl*> controls;
  ControlsIn(clip, layer, controls);
  for (TInternalGraphicControl* control : controls) {
    const QRect area = control->BoundsRect() & clip;
    painter.save();
    painter.setClipRect(area.translated(-origin));
    painter.translate(control->Left() - origin.x(), control->Top() - origin.y());
    control->Paint(painter);
    painter.restore();
  }
}

// A new control goes in front of every control before it; a hidden one gets its Z but stays out of
// the index.
void TControlSurface::Attach(TInternalGraphicControl& control) {
  control.FZ = ++FFront;
  if (control.FVisible) {
    IndexOf(control).Insert(&control);
    InvalidateControl(control);
  }
}

void TControlSurface::Detach(TInternalGraphicControl& control) {
  if (FCapture == &control) FCapture = nullptr;
  if (control.FLayer == TControlLayer::Objects) ++FObjectsGeneration;
  // A negative index level means the control is not in an index, so there is nothing to remove or
  // repaint.
  if (control.FIndexLevel >= 0) {
    InvalidateControl(control);
    IndexOf(control).Remove(&control);
  }
}

void TControlSurface::AbandonObjects() {
  if (FCapture && FCapture->FLayer == TControlLayer::Objects) FCapture = nullptr;
  ++FObjectsGeneration;
  FObjectIndex.Abandon();
}

// Called before the bounds move, so the old area is repainted and the old entry removed.
void TControlSurface::BoundsChanging(TInternalGraphicControl& control) {
  if (control.FIndexLevel < 0) return;
  InvalidateControl(control);
  IndexOf(control).Remove(&control);
}

void TControlSurface::BoundsChanged(TInternalGraphicControl& control) {
  if (!control.FVisible) return;
  IndexOf(control).Insert(&control);
  InvalidateControl(control);
}

void TControlSurface::VisibilityChanged(TInternalGraphicControl& control) {
  if (control.FVisible) {
    IndexOf(control).Insert(&control);
    InvalidateControl(control);
  } else {
    if (FCapture == &control) FCapture = nullptr;
    InvalidateControl(control);
    IndexOf(control).Remove(&control);
  }
}

// False when the control is already in front, so the caller can skip a repaint.
bool TControlSurface::BringToFront(TInternalGraphicControl& control) {
  if (control.FZ == FFront) return false;
  control.FZ = ++FFront;
  IndexOf(control).Restack(&control);
  return true;
}

bool TControlSurface::SendToBack(TInternalGraphicControl& control) {
  // FBack only decreases, so each control sent back lies behind every control before it.
  if (control.FZ == FBack) return false;
  control.FZ = --FBack;
  IndexOf(control).Restack(&control);
  return true;
}

void TControlSurface::InvalidateControl(const TInternalGraphicControl& control) {
  // A control of zero width or height has no area to repaint.
  if (PaintingEnabled && control.FWidth > 0 && control.FHeight > 0) Invalidated(control.BoundsRect(), control.FLayer);
}

void TControlSurface::InvalidatePart(const TInternalGraphicControl& control, const QRect& rect) {
  if (PaintingEnabled && !rect.isEmpty()) Invalidated(rect, control.FLayer);
}

}  // namespace strovex
