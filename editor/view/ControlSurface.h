#pragma once
// What the lightweight controls live on: the surface keeps the attached controls in z-order (a key
// per control, so bringing one to the front is constant time) and in a spatial index per layer, finds
// the topmost control that accepts the mouse at a point, paints the controls that meet a rectangle, and
// holds the mouse capture. Coordinates are surface pixels. The widget that shows the surface hears
// of every rectangle that needs repainting through Invalidated.

#include <QPainter>
#include <QRect>

#include <cstdint>
#include <vector>

#include "editor/view/InternalGraphicControl.h"
#include "editor/view/SpatialIndex.h"

namespace strovex {

// The owner of a surface frees or detaches its controls before the surface goes.
class TControlSurface {
 public:
  TControlSurface() = default;
  virtual ~TControlSurface() = default;
  TControlSurface(const TControlSurface&) = delete;
  TControlSurface& operator=(const TControlSurface&) = delete;

  // The topmost showing control whose rectangle holds the point and whose hit test accepts it.
  TInternalGraphicControl* ControlAt(QPoint point) { return ControlAt(point, false); }
  // The same among the overlay controls alone, which lie above every object: what the point holds
  // for someone whom the objects do not concern.
  TInternalGraphicControl* OverlayAt(QPoint point) { return ControlAt(point, true); }
  // The showing controls of a layer that meet the rectangle, back to front.
  void ControlsIn(const QRect& rect, TControlLayer layer, std::vector<TInternalGraphicControl*>& out) const;
  // The same for the Objects layer, found a step at a time (a drawing of a million objects).
  TSpatialIndex::TBackToFront ObjectsIn(const QRect& rect) const { return {FObjectIndex, rect}; }
  // Paints those controls: the painter's origin is the surface point `origin`; each control is
  // clipped to its rectangle and to `clip` (surface pixels). The objects are drawn by the surface's
  // owner into its picture of the drawing.
  void PaintControls(QPainter& painter, const QRect& clip, TControlLayer layer, QPoint origin) const;

  // Counts the controls of the Objects layer that left the surface: a list of them taken earlier
  // holds only live controls while the count stays the same.
  uint64_t ObjectsGeneration() const { return FObjectsGeneration; }

  TInternalGraphicControl* Capture() const { return FCapture; }
  void SetCapture(TInternalGraphicControl* control) { FCapture = control; }
  // The keyboard modifiers of the mouse event being dispatched (queried from the keyboard outside one).
  virtual Qt::KeyboardModifiers Modifiers() const = 0;

 protected:
  // A rectangle of the surface needs repainting; layer Objects also means the cached drawing.
  virtual void Invalidated(const QRect& rect, TControlLayer layer) = 0;

  // While a whole drawing is laid out (every object placed, moved or zoomed in one go), the objects
  // are filed in the spatial index once, at FileObjects, rather than at each change.
  void DeferObjects() { FObjectIndex.Defer(); }
  // Filing many objects hands control to the event loop through pacer now and then.
  void FileObjects(TEventPacer& pacer) { FObjectIndex.File(pacer); }
  // Every control of the Objects layer leaves the surface at once, none of them told: each must then be
  // orphaned before it is freed (a drawing of a million objects goes without a step per object here).
  void AbandonObjects();
  static void Orphan(TInternalGraphicControl& control) {
    control.FParent = nullptr;
    control.FIndexLevel = -1;
  }

 private:
  friend class TInternalGraphicControl;
  TInternalGraphicControl* ControlAt(QPoint point, bool overlaysOnly);
  void Attach(TInternalGraphicControl& control);
  void Detach(TInternalGraphicControl& control);
  void BoundsChanging(TInternalGraphicControl& control);
  void BoundsChanged(TInternalGraphicControl& control);
  void VisibilityChanged(TInternalGraphicControl& control);
  // Whether the order changed (a control already in front stays where it is).
  bool BringToFront(TInternalGraphicControl& control);
  bool SendToBack(TInternalGraphicControl& control);
  void InvalidateControl(const TInternalGraphicControl& control);
  void InvalidatePart(const TInternalGraphicControl& control, const QRect& rect);
  TSpatialIndex& IndexOf(const TInternalGraphicControl& control) {
    return control.FLayer == TControlLayer::Objects ? FObjectIndex : FOverlayIndex;
  }

  // The showing controls of each layer.
  TSpatialIndex FObjectIndex;
  TSpatialIndex FOverlayIndex;
  int64_t FFront = 0;
  int64_t FBack = 0;
  uint64_t FObjectsGeneration = 0;
  TInternalGraphicControl* FCapture = nullptr;
  mutable std::vector<TInternalGraphicControl*> FScratch;
};

}  // namespace strovex
