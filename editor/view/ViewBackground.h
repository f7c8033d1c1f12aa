#pragma once
// What the surface draws under the objects: the grid and, in the path display, the travel path from
// the page's bottom left corner (the machine origin) through the objects in cutting order and back.
// Painters here draw in surface pixels.

#include <QPainter>
#include <QPoint>

namespace strovex {

class TPolyLines;

// Dotted greyish blue lines every half major cell, counted from the page's bottom left corner.
// scroll: the horizontal scroll position; range: the scroll ranges; pageHeight in pixels.
void PaintGrid(QPainter& painter, double zoom, int scroll, QPoint range, int pageHeight);

// The arrow head at the end of a travel segment: an open chevron 9 pixels long, nothing for a
// segment without length.
void DrawPathArrow(QPainter& painter, QPoint from, QPoint to);

// Dashed blue segments from the origin to each object's first point and from its last point on,
// then a dash-dot-dot segment back to the origin. An object without points is passed over (the next
// segment starts where the last object with a point ended); returns whether one was.
bool PaintTravelPath(QPainter& painter, const TPolyLines& document);

}  // namespace strovex
