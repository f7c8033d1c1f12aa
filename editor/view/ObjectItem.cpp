/*
 * Wraps one drawing object as a surface control: painting goes to PaintObject, and hit testing to
 * HitTestObject, both at the control's top left corner, with the view's mouse mode and settings. A
 * press sets the selection, and outside edit mode marks the object as dragged until MouseUp clears
 * the mark.
 */
#include "editor/view/ObjectItem.h"

#include "editor/model/PolyLines.h"
#include "editor/view/CrossHair.h"
#include "editor/view/ObjectHitTest.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"

namespace strovex {

TObjectItem::TObjectItem(TVectorsView& view, TGrObj& object)
    : TInternalGraphicControl(TControlLayer::Objects), FView(view), FObject(object) {}

void TObjectItem::Paint(QPainter& painter) {
  // The thin path display is used only while the view's mouse mode is mmShowPath.
  const TObjectPaintContext context{FView.MouseMode() == TVectorsView::mmShowPath, FView.LineSkeleton(),
                                    static_cast<TColor>(FView.Settings().DirectionArrowColor)};
  PaintObject(painter, FObject, QPoint(Left(), Top()), context);
}

bool TObjectItem::HitTest(int x, int y) {
  return FView.MouseMode() == TVectorsView::mmArrow && HitTestObject(FObject, x, y, QPoint(Left(), Top()));
}

void TObjectItem::MouseDown(Qt::MouseButton, int x, int y) {
  DownX = x;
  DownY = y;
  TPolyLines* document = FObject.Document();
  if (!document) return;
  // In edit mode the press stops after AddObject, so the object is never marked as dragged.
  if (document->EditMode) {
    document->SetEditMode(false);
    FView.Selects().AddObject(&FObject, false);
    document->SetEditMode(true);
    return;
  }
  if (FObject.Flags & ofSelected)
    FView.Selects().RemoveObject(&FObject);
  else
    FView.Selects().AddObject(&FObject, false);
  FObject.SetFlags(FObject.Flags | ofDragging);
}

// Dragging an object moves nothing: selected objects move with the selection frame (Ctrl held).
void TObjectItem::MouseMove(Qt::MouseButtons buttons, int x, int y) {
  // x and y are relative to the control; adding Left and Top gives the surface pixel the view
  // works in.
  if (FView.Settings().ShowCrossHairs) FView.ViewMouseMove(buttons, QPoint(x + Left(), y + Top()));
}

void TObjectItem::MouseUp(Qt::MouseButton, int, int) { FObject.Flags &= static_cast<uint8_t>(~ofDragging); }

// Keeps the crosshair above the objects whenever their stacking order changes.
void TObjectItem::ZOrderChanged() { FView.CrossHair().BringToFront(); }

}  // namespace strovex
