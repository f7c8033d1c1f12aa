/*
 * A TRealVertex is a square handle whose role is set by its constructor. With an edit frame it
 * carries one vertex's document point, and with a selection frame it is the stretch handle.
 * MouseDown starts a drag and selects the handle. MouseMove then either stretches the selection
 * frame or moves the handle and pushes its point into the edit frame and the polyline. MouseUp
 * writes the point back to the vertex or applies the stretch. Pixels and points are converted
 * through the document's Zoom, shifted by Anchor.
 */
#include "editor/view/RealVertex.h"

#include <QCursor>

#include "editor/model/PolyLines.h"
#include "editor/view/EditFrame.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

namespace {

// Integer division rounds the side down to an even number: a cVertexRect of 9 gives 8, and 8 stays
// 8.
int HandleSide(const TEditorSettings& settings) { return settings.cVertexRect / 2 * 2; }

}  // namespace

TRealVertex::TRealVertex(TVectorsView& view, TGrEdits& edits, double x, double y) : X(x), Y(y), FView(view), FEdits(&edits) {
  const int side = HandleSide(view.Settings());
  SetBounds(0, 0, side, side);
}

TRealVertex::TRealVertex(TVectorsView& view, TGrSelects& selects) : FView(view), FSelects(&selects) {
  const int side = HandleSide(view.Settings());
  SetBounds(0, 0, side, side);
}

// With vertexRect 9 the offset is 9 / 4 + 1 = 3 pixels; UpdatePosition subtracts it and MouseMove
// adds it back, so the two conversions agree.
int TRealVertex::Anchor(int vertexRect) { return vertexRect / 4 + 1; }

void TRealVertex::UpdatePosition() {
  // Without a parent or a document the handle keeps its current bounds.
  if (!Parent() || !FView.Document()) return;
  const double zoom = FView.Document()->Zoom;
  const int a = Anchor(FView.Settings().cVertexRect);
  // For example, zoom 2 and X 10.4 give RoundToInt(20.8) - 3 = 18 as the left edge.
  SetBounds(RoundToInt(zoom * X) - a, RoundToInt(zoom * Y) - a, Width(), Height());
}

void TRealVertex::SetSelected(bool on) {
  // A stretch handle has no sibling handles, so only its own flag changes.
  if (!FEdits) {
    Selected = on;
    return;
  }
  // Every other handle of the frame is cleared, so at most one is selected; only handles whose
  // flag actually changes are repainted.
  for (int i = 0; i < FEdits->HandleCount(); ++i) {
    TRealVertex* handle = FEdits->Handle(i);
    const bool selected = handle == this && on;
    if (handle->Selected != selected) {
      handle->Selected = selected;
      handle->Invalidate();
    }
  }
  TPolyLines* document = FView.Document();
  TCommandLineList* list = document ? document->CommandListBox : nullptr;
  // Deselecting, or a handle with no vertex, leaves the command list's current line alone.
  if (!on || !list || !Vertex) return;
  const int line = list->IndexOfVertex(Vertex);
  // A negative index or the line that is already current is skipped.
  if (line >= 0 && line != list->ItemIndex) {
    TLineListUpdate update(list);
    list->ItemIndex = line;
  }
}

TGrVertex* TRealVertex::VertexOf() const {
  const TPolyLines* document = FView.Document();
  // Only an edit-frame handle, with the document in edit mode and a polyline being edited, yields
  // its vertex.
  if (!FEdits || !document || !document->EditMode || !dynamic_cast<TGrPolyLine*>(FEdits->EditedObject())) return nullptr;
  return Vertex;
}

void TRealVertex::RequestDelete() {
  if (FEdits) FEdits->RequestDelete(VertexOf());
}

void TRealVertex::SetPenDown(bool down) {
  TGrVertex* vertex = VertexOf();
  TPolyLines* document = FView.Document();
  if (!vertex || !document) return;
  vertex->PenDown = down;
  // The owner's command lines are regenerated so the list shows the new pen state; selecting the
  // handle afterwards makes its line current again.
  vertex->Owner()->GenerateCommands(document->CommandListBox, nullptr);
  FEdits->Invalidate();
  SetSelected(true);
}

void TRealVertex::Paint(QPainter& painter) {
  const TEditorSettings& settings = FView.Settings();
  painter.setPen(WinPen(clBlack, 1));
  // Stretch handles and handles with no vertex always use clVertex; only pen-up vertices are
  // filled blue.
  const bool penDown = !FEdits || !Vertex || Vertex->PenDown;
  painter.setBrush(WinColor(penDown ? settings.clVertex : clBlue));
  WinRectangle(painter, 0, 0, Width(), Height());
  if (Dragging || Selected) {
    painter.setBrush(WinColor(settings.clVertexSelect));
    WinRectangle(painter, 1, 1, Width() - 1, Height() - 1);
  }
}

bool TRealVertex::HitTest(int, int) { return FView.MouseMode() == TVectorsView::mmArrow; }

void TRealVertex::MouseDown(Qt::MouseButton button, int, int) {
  // The grab point is the handle's middle whichever pixel was clicked, so a drag keeps the handle
  // centred on the cursor.
  DownX = DownY = RoundToInt(FView.Settings().cVertexRect / 2.0);
  if (button == Qt::LeftButton) {
    Dragging = true;
    SetSelected(true);
    Invalidate();
  } else if (button == Qt::RightButton && FEdits) {
    FView.Host().PopupVertexMenu(*this, QCursor::pos());
  }
}

void TRealVertex::MouseMove(Qt::MouseButtons, int x, int y) {
  // The cursor is reported in surface pixels on every move, dragging or not.
  FView.TrackCursor(QPoint(x + Left(), y + Top()));
  if (!Dragging) return;
  const int left = x + Left() - DownX, top = y + Top() - DownY;
  if (FSelects) {
    FSelects->StretchTo(left, top);
    return;
  }
  // Moves are ignored unless the edited object is a polyline.
  auto* polyline = dynamic_cast<TGrPolyLine*>(FEdits->EditedObject());
  if (!polyline || !FView.Document()) return;
  SetBounds(left, top, Width(), Height());
  const double zoom = FView.Document()->Zoom;
  const int a = Anchor(FView.Settings().cVertexRect);
  // This is the inverse of UpdatePosition: a left of 18, anchor 3 and zoom 2 give X = 10.5.
  X = (left + a) / zoom;
  Y = (top + a) / zoom;
  FEdits->ApplyHandles();
  if (Vertex) polyline->UpdateVertexLines(Vertex);
}

void TRealVertex::MouseUp(Qt::MouseButton button, int, int) {
  if (button != Qt::LeftButton) return;
  if (FSelects) {
    FSelects->ApplyStretch();
  } else {
    // The handle snaps to the pixel of its point before X and Y are written to the vertex and the
    // edited object's bounds are recomputed.
    UpdatePosition();
    if (Vertex) {
      Vertex->SetX(X);
      Vertex->SetY(Y);
    }
    if (TGrObj* edited = FEdits->EditedObject()) edited->RecalcBounds();
    FEdits->Invalidate();
  }
  Dragging = false;
  Invalidate();
}

}  // namespace strovex
