/*
 * Draws the cross hair over the view's surface and, as the cursor moves, repaints only the strips
 * under its old and new lines.
 */
#include "editor/view/CrossHair.h"

#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

TCrossHair::TCrossHair(TVectorsView& view) : FView(view) {
  SetParent(&view);
  // Covering the surface from 0,0 makes its coordinates the surface's, so the cursor position
  // needs no offset.
  SetBounds(0, 0, view.SurfaceWidth(), view.SurfaceHeight());
}

void TCrossHair::TrackCursor() {
  if (!FView.Settings().ShowCrossHairs) return;
  const int w = Width(), h = Height();
  // A 2-pixel strip from x-1 holds the line at x: a cursor at 50 repaints columns 49 and 50.
  for (int x : {FView.CursorX, FView.PrevCursorX}) InvalidateRect(QRect(x - 1, 0, 2, h));
  for (int y : {FView.CursorY, FView.PrevCursorY}) InvalidateRect(QRect(0, y - 1, w, 2));
}

void TCrossHair::Paint(QPainter& painter) {
  if (!FView.Settings().ShowCrossHairs) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(WinPen(clRed, 1));
  painter.drawLine(0, FView.CursorY, Width(), FView.CursorY);
  painter.drawLine(FView.CursorX, 0, FView.CursorX, Height());
}

}  // namespace strovex
