#pragma once
// A lightweight control of the drawing surface: a rectangle in surface pixels that paints itself and
// answers the mouse, without a window of its own. A drawing can hold a hundred thousand of them, so
// the surface (TControlSurface) keeps them in z-order and a spatial index and dispatches paint and
// mouse to them. Painting and invalidation are switched off program-wide while PaintingEnabled is
// false (a document's bulk update).

#include <QPainter>
#include <QRect>

#include <cstdint>

namespace strovex {

class TControlSurface;

// Objects are painted into the surface's cached picture of the drawing; overlay controls (frames,
// handles, rubber band, cross-hair) are painted over it, always above every object.
enum class TControlLayer : uint8_t { Objects, Overlay };

class TInternalGraphicControl {
 public:
  explicit TInternalGraphicControl(TControlLayer layer = TControlLayer::Overlay) : FLayer(layer) {}
  // Leaves its surface and gives up the mouse capture it holds.
  virtual ~TInternalGraphicControl();
  TInternalGraphicControl(const TInternalGraphicControl&) = delete;
  TInternalGraphicControl& operator=(const TInternalGraphicControl&) = delete;

  TControlSurface* Parent() const { return FParent; }
  // Attaches the control on top of its layer, or detaches it (nullptr).
  virtual void SetParent(TControlSurface* parent);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  // Attached and visible: painted and asked for the mouse.
  bool Showing() const { return FParent && FVisible; }
  TControlLayer Layer() const { return FLayer; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  QRect BoundsRect() const { return {FLeft, FTop, FWidth, FHeight}; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }

  // Repaints the control's rectangle (or a part of it, in control pixels); nothing while painting is
  // disabled.
  void Invalidate();
  void InvalidateRect(const QRect& rect);
  // Reorders the control within its layer (the z-order), then ZOrderChanged.
  void BringToFront();
  void SendToBack();

  // Paints with the origin at the control's top left corner, clipped to the control.
  virtual void Paint(QPainter& /*painter*/) {}
  // Whether a mouse event at (x, y), in control pixels, belongs to this control.
  virtual bool HitTest(int /*x*/, int /*y*/) { return true; }
  // The control that took a button press keeps the mouse until every button is released.
  virtual void MouseDown(Qt::MouseButton /*button*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(Qt::MouseButtons /*buttons*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(Qt::MouseButton /*button*/, int /*x*/, int /*y*/) {}

  // Where the left button went down, in control pixels; kept by the drag handlers.
  int DownX = 0;
  int DownY = 0;

 protected:
  virtual void ZOrderChanged() {}

 private:
  friend class TControlSurface;
  friend class TSpatialIndex;

  TControlSurface* FParent = nullptr;
  TControlLayer FLayer;
  bool FVisible = true;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int64_t FZ = 0;  // greater is nearer the front
  // The control's place in the spatial index while it is showing.
  int FIndexLevel = -1;
  uint64_t FIndexCell = 0;
  uint32_t FIndexPosition = 0;
};

}  // namespace strovex
