/*
 * Keeps a control in step with its TControlSurface. Each change of parent, visibility or bounds is
 * reported to the surface, and repaint requests reach the surface only while the control is
 * attached and visible.
 */
#include "editor/view/InternalGraphicControl.h"

#include "editor/view/ControlSurface.h"

namespace strovex {

TInternalGraphicControl::~TInternalGraphicControl() {
  if (FParent) FParent->Detach(*this);
}

void TInternalGraphicControl::SetParent(TControlSurface* parent) {
  if (parent == FParent) return;
  if (FParent) FParent->Detach(*this);
  FParent = parent;
  if (FParent) FParent->Attach(*this);
}

void TInternalGraphicControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  if (FParent) FParent->VisibilityChanged(*this);
}

void TInternalGraphicControl::SetBounds(int left, int top, int width, int height) {
  // Unchanged bounds send no notification. Otherwise BoundsChanging sees the old rectangle and
  // BoundsChanged the new one.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  if (FParent) FParent->BoundsChanging(*this);
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (FParent) FParent->BoundsChanged(*this);
}

void TInternalGraphicControl::Invalidate() {
  if (Showing()) FParent->InvalidateControl(*this);
}

void TInternalGraphicControl::InvalidateRect(const QRect& rect) {
  // The rectangle is given in control pixels; it is shifted into surface pixels and clipped to the
  // control's bounds.
  if (Showing()) FParent->InvalidatePart(*this, rect.translated(FLeft, FTop) & BoundsRect());
}

void TInternalGraphicControl::BringToFront() {
  if (FParent && FParent->BringToFront(*this)) Invalidate();
  ZOrderChanged();
}

void TInternalGraphicControl::SendToBack() {
  if (FParent && FParent->SendToBack(*this)) Invalidate();
  ZOrderChanged();
}

}  // namespace strovex
