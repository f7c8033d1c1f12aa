#pragma once
// The selection frame of a document: a dotted rectangle around the selected objects (the document's
// Selects, in selection order). Dragged with Ctrl held in the arrow mode it moves them; its stretch
// handle at the bottom right corner scales them. While it moves, the objects' outlines follow 150 ms
// after the last mouse move.
//
// The frame's rectangle follows the selection lazily: a change only marks it, and the next repaint
// (or anyone who needs the rectangle) recomputes it once, so selecting a whole drawing stays linear.

#include <QTimer>

#include <memory>

#include "editor/model/GrObj.h"
#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;
class TRealVertex;

class TGrSelects : public TInternalGraphicControl {
 public:
  explicit TGrSelects(TVectorsView& view);
  ~TGrSelects() override;

  bool ShowOutlines = false;
  bool Dragging = false;
  // The rectangle UpdateFrame last computed (surface pixels); a stretch maps from it to the current one.
  int FrameLeft = 0, FrameTop = 0, FrameWidth = 0, FrameHeight = 0;

  TRealVertex& StretchHandle() const { return *FStretchHandle; }
  int Count() const;
  TGrObj* Items(int index) const;

  // Adds the object, replacing the selection unless keep is set or Shift is held.
  void AddObject(TGrObj* object, bool keep);
  void RemoveObject(TGrObj* object);
  // Empties the selection; with deleteObjects the document frees the objects.
  void Clear(bool deleteObjects);
  // Recomputes the rectangle now; MarkChanged asks for it at the next repaint.
  void UpdateFrame();
  void MarkChanged();
  // Hides the frame and its handle without looking at the selection (the document is going).
  void Hide();
  // Recomputes the rectangle if the selection changed since (not while it is being dragged).
  void EnsureFrame();
  bool IsStretching() const;
  // Every selected object maps its points from the stored rectangle to the frame's current one.
  void ApplyStretch();
  // The stretch handle was dragged to (left, top): the frame's width and height follow. A frame
  // never becomes 2 pixels or less in a direction in which it was larger.
  void StretchTo(int left, int top);
  void RestartTimer();
  void TimerTick();

  void SetParent(TControlSurface* parent) override;
  void Paint(QPainter& painter) override;
  // Only in the arrow mode with Ctrl held; otherwise clicks go to the objects.
  bool HitTest(int x, int y) override;
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void MouseMove(Qt::MouseButtons buttons, int x, int y) override;
  void MouseUp(Qt::MouseButton button, int x, int y) override;

 private:
  void PlaceStretchHandle();
  void ShowFrame(bool visible);
  TFrameStretch Stretch() const;

  TVectorsView& FView;
  std::unique_ptr<TRealVertex> FStretchHandle;
  QTimer FTimer;
  bool FChanged = false;
};

}  // namespace strovex
