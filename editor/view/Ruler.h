#pragma once
// A ruler beside the drawing surface: page coordinates of the visible part in points or millimetres
// (RullerInMM), counted from the page's bottom left corner (the machine origin), so the vertical
// ruler's values grow upward. A dotted blue cursor line follows the mouse over the surface.
//
// The document window puts the horizontal ruler along the top of its work area, the full width, and
// the vertical one (20 pixels wide) on the left below it, with the surface's top left corner at the
// rulers' inner corner: the horizontal ruler's Offset (20) is the width of the vertical ruler.

#include <QPointer>
#include <QWidget>

namespace strovex {

class TVectorsView;

class TRuler : public QWidget {
  Q_OBJECT

 public:
  // A horizontal ruler, 20 pixels high, with an offset of 20.
  explicit TRuler(QWidget* parent = nullptr);

  // The surface it measures: the ruler repaints when that scrolls, zooms or resizes, and its cursor
  // line follows the mouse over it.
  void SetView(TVectorsView* view);
  bool Vertical() const { return FVertical; }
  // A vertical ruler is 20 pixels wide with an offset of 0; its labels read upward.
  void SetVertical(bool on);
  int Offset() const { return FOffset; }
  // Pixels between the ruler's own origin and the surface's left (top) edge.
  void SetOffset(int pixels) { FOffset = pixels; }
  // The surface pixel (X for the horizontal ruler, Y for the vertical one) of the cursor line; -1
  // until the first call.
  int CursorLinePos() const { return FCursorLinePos; }
  void DrawCursorLine(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int ScrollPosition() const;
  // The cursor line's rectangle in ruler pixels.
  QRect CursorLineRect(int position) const;

  QPointer<TVectorsView> FView;
  bool FVertical = false;
  int FOffset = 20;
  int FCursorLinePos = -1;
};

}  // namespace strovex
