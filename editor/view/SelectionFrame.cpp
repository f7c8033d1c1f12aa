/*
 * The selection frame is a control drawn around the bounding box of the document's selected
 * objects, with a stretch handle just past its bottom right corner. The selection itself lives in
 * the document's Selects; this class reads it and adds or removes objects through it. FrameLeft,
 * FrameTop, FrameWidth and FrameHeight keep the box as of the last UpdateFrame, while the
 * control's live bounds follow a drag or stretch. On release, ApplyStretch passes both rectangles
 * to each selected object and rebuilds the frame. A single-shot timer holds back outline painting
 * until 150 ms after the last move.
 */
#include "editor/view/SelectionFrame.h"

#include <algorithm>
#include <climits>

#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/RealVertex.h"
#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

// The handle is built in its stretch role pointing back at this frame; both start hidden.
TGrSelects::TGrSelects(TVectorsView& view) : FView(view), FStretchHandle(std::make_unique<TRealVertex>(view, *this)) {
  SetVisible(false);
  FStretchHandle->SetVisible(false);
  // The timer is started at once, so the first tick turns outline painting on.
  FTimer.setSingleShot(true);
  FTimer.setInterval(150);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { TimerTick(); });
  FTimer.start();
}

TGrSelects::~TGrSelects() = default;

int TGrSelects::Count() const { return FView.Document() ? FView.Document()->Selects.Count() : 0; }

// Requires a document; Paint calls it only after Count() has found items.
TGrObj* TGrSelects::Items(int index) const { return FView.Document()->Selects.Objects(index); }

void TGrSelects::AddObject(TGrObj* object, bool keep) {
  if (!object || !FView.Document()) return;
  // Holding Shift also keeps the existing selection.
  FView.Document()->Selects.Add(object, keep || FView.IsShiftDown());
}

void TGrSelects::RemoveObject(TGrObj* object) {
  if (FView.Document()) FView.Document()->Selects.Remove(object);
}

void TGrSelects::Clear(bool deleteObjects) {
  TPolyLines* document = FView.Document();
  if (!document || document->Selects.Count() == 0) return;
  if (deleteObjects)
    document->DeleteSelection();
  else
    document->Selects.Clear();
  ShowFrame(false);
}

void TGrSelects::MarkChanged() { FChanged = true; }

void TGrSelects::Hide() {
  FChanged = false;
  Dragging = false;
  FStretchHandle->Dragging = false;
  ShowFrame(false);
}

void TGrSelects::EnsureFrame() {
  // Marked changes wait while a drag or stretch is in progress, so the frame does not jump under
  // the mouse.
  if (FChanged && !Dragging && !IsStretching()) UpdateFrame();
}

void TGrSelects::UpdateFrame() {
  FChanged = false;
  TPolyLines* document = FView.Document();
  if (!document || document->Selects.Count() == 0) {
    ShowFrame(false);
    return;
  }
  // The box is the union of every selected object's bounds, each trimmed by its own Margin.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const TGrObj* object : document->Selects.Items()) {
    left = std::min(left, object->Left + object->Margin);
    top = std::min(top, object->Top + object->Margin);
    right = std::max(right, object->Left + object->Width - object->Margin);
    bottom = std::max(bottom, object->Top + object->Height - object->Margin);
  }
  // The frame sits one pixel outside the box: objects spanning 10 to 50 give a left of 9 and a
  // width of 42.
  SetBounds(left - 1, top - 1, std::abs(right - left) + 2, std::abs(bottom - top) + 2);
  // This snapshot is the old rectangle that Stretch compares the live bounds against.
  FrameLeft = Left();
  FrameTop = Top();
  FrameWidth = Width();
  FrameHeight = Height();
  PlaceStretchHandle();
  // In edit mode the frame is hidden. With painting disabled, its visibility is left unchanged.
  if (document->EditMode)
    ShowFrame(false);
  else if (PaintingEnabled)
    ShowFrame(true);
  Invalidate();
}

void TGrSelects::ShowFrame(bool visible) {
  SetVisible(visible);
  FStretchHandle->SetVisible(visible);
  if (visible && PaintingEnabled) FStretchHandle->BringToFront();
}

void TGrSelects::PlaceStretchHandle() {
  // The handle's corner sits on the first pixel past the frame's bottom right.
  FStretchHandle->SetBounds(Left() + Width(), Top() + Height(), FStretchHandle->Width(), FStretchHandle->Height());
}

bool TGrSelects::IsStretching() const { return FStretchHandle->Dragging; }

TFrameStretch TGrSelects::Stretch() const { return {FrameLeft, FrameTop, FrameWidth, FrameHeight, Left(), Top(), Width(), Height()}; }

void TGrSelects::ApplyStretch() {
  TPolyLines* document = FView.Document();
  if (!document) return;
  const TFrameStretch frame = Stretch();
  // An unchanged frame skips StretchToFrame entirely.
  const bool moved = frame.OldLeft != frame.NewLeft || frame.OldTop != frame.NewTop || frame.OldWidth != frame.NewWidth ||
                     frame.OldHeight != frame.NewHeight;
  if (moved) {
    // Each object is stretched while iterating over a local copy of the selection list.
    const std::vector<TGrObj*> objects = document->Selects.Items();
    for (TGrObj* object : objects) object->StretchToFrame(frame);
  }
  UpdateFrame();
}

void TGrSelects::StretchTo(int left, int top) {
  // A frame squeezed to 2 pixels or less would flatten the objects beyond recovery.
  const int width = std::max(left - Left(), std::min(3, FrameWidth));
  const int height = std::max(top - Top(), std::min(3, FrameHeight));
  SetBounds(Left(), Top(), width, height);
  PlaceStretchHandle();
  // Each stretch step hides the outlines until the pointer pauses for 150 ms.
  RestartTimer();
}

void TGrSelects::RestartTimer() {
  FTimer.stop();
  FTimer.start();
  ShowOutlines = false;
}

void TGrSelects::TimerTick() {
  ShowOutlines = true;
  Invalidate();
  FTimer.stop();
}

void TGrSelects::SetParent(TControlSurface* parent) {
  TInternalGraphicControl::SetParent(parent);
  // The handle is placed on the same parent as a sibling control.
  FStretchHandle->SetParent(parent);
}

void TGrSelects::Paint(QPainter& painter) {
  const int count = Count();
  if (count == 0) return;
  // Object outlines appear only once the timer has fired after the last move.
  if (ShowOutlines) {
    const TFrameStretch frame = Stretch();
    const bool moving = Dragging || IsStretching();
    for (int i = 0; i < count; ++i) PaintInSelection(painter, *Items(i), frame, moving);
  }
  const int w = Width(), h = Height();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(WinPen(clBlue, 1, TPenStyle::Dot));
  WinRectangle(painter, 0, 0, w, h);
  // The centre mark: a 5-pixel square inverted against what lies below (blue on white). Its white
  // outline, drawn in the same inverting mode, would leave every pixel as it is, so it is left out.
  const int cx = w / 2, cy = h / 2;
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter.setPen(Qt::NoPen);
  painter.setBrush(WinColor(clBlue));
  painter.drawRect(QRect(cx - 2, cy - 2, 5, 5));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TGrSelects::HitTest(int, int) {
  // The frame takes the mouse only in the arrow mode with Ctrl held.
  return FView.MouseMode() == TVectorsView::mmArrow && (FView.Modifiers() & Qt::ControlModifier);
}

void TGrSelects::MouseDown(Qt::MouseButton button, int x, int y) {
  DownX = x;
  DownY = y;
  if (button == Qt::LeftButton) Dragging = true;
}

void TGrSelects::MouseMove(Qt::MouseButtons, int x, int y) {
  if (!Dragging) return;
  RestartTimer();
  // Only the position moves; the stored frame stays, so Stretch reports the offset.
  SetBounds(x + Left() - DownX, y + Top() - DownY, Width(), Height());
  PlaceStretchHandle();
}

void TGrSelects::MouseUp(Qt::MouseButton button, int, int) {
  if (button != Qt::LeftButton) return;
  Dragging = false;
  ApplyStretch();
}

}  // namespace strovex
