#pragma once
// The drawing rules of the editor's surface in one place: Windows colour values ($BBGGRR, red in the
// low byte), pens with the classic one-pixel dash patterns whose lines leave their end point undrawn,
// and rectangles and ellipses whose right and bottom edge is not drawn.

#include <QColor>
#include <QPainter>
#include <QPen>

#include "foundation/Font.h"

namespace strovex {

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;

QColor WinColor(TColor color);

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// Width 0 and 1 draw one pixel; wider pens have round ends and joins. Styled pens repeat 18/6 (dash),
// 3/3 (dot), 9/6/3/6 (dash-dot) and 9/3/3/3/3/3 (dash-dot-dot) pixels.
QPen WinPen(TColor color, int width = 1, TPenStyle style = TPenStyle::Solid);

// A line of the current pen from (x1, y1) to (x2, y2), its end point undrawn. The dashes of a
// styled horizontal or vertical line keep their places along it wherever the painter's clip cuts
// it (the painter would start them afresh at the cut), so that parts of the surface drawn at
// different times fit together.
void WinLine(QPainter& painter, int x1, int y1, int x2, int y2);
// The outline covers the pixels left..right-1 and top..bottom-1; the current brush fills the inside.
// A styled outline is drawn edge by edge, each edge from its top or left end.
void WinRectangle(QPainter& painter, int left, int top, int right, int bottom);
// The ellipse inside the same rectangle.
void WinEllipse(QPainter& painter, int left, int top, int right, int bottom);

}  // namespace strovex
