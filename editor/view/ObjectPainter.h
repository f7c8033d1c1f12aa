#pragma once
// How the drawing objects look: normally on the surface, as outlines in a dragged or stretched
// selection frame, and inside the edit frame. A point becomes the pixel round(X x Zoom) (likewise Y)
// minus the origin of what it is drawn on. A segment is cut when either end vertex has PenDown
// (solid, in the object's colour, the tool's width in pixels), else travel (dotted blue, one pixel).

#include <QPainter>
#include <QPoint>

#include <array>
#include <vector>

#include "editor/model/GrDrill.h"
#include "editor/model/GrPolyLine.h"

namespace strovex {

struct TObjectPaintContext {
  bool PathMode = false;      // the view shows the travel path: thin lines and direction arrows
  bool LineSkeleton = false;  // the centre line is drawn over strokes wider than 3 pixels
  TColor ArrowColor = 0x0000FF;
};

QPoint PixelOf(double x, double y, double zoom, QPoint origin);

// The stroke width in pixels: round(PointsPerMm x ToolDiameter x Zoom); in the path display 1 for
// polylines and 2 for drills.
int StrokeWidth(const TGrObj& object, bool pathMode);

// The chevron (-6, 3), (0, 0), (-6, -3) times scale, turned along from -> to with its tip on `to`.
std::array<QPoint, 3> ArrowPoints(QPointF from, QPointF to, double scale);

// The object in its control; origin is the control's top left corner in surface pixels.
void PaintObject(QPainter& painter, const TGrObj& object, QPoint origin, const TObjectPaintContext& context);

// The outline of a selected object mapped from the frame's rectangle before the drag (frame.Old*)
// to its current one (frame.New*), in frame pixels. Polylines show only while the frame moves.
void PaintInSelection(QPainter& painter, const TGrObj& object, const TFrameStretch& frame, bool frameMoving);

// The edited object in the edit frame: a polyline through the handle points (points of the
// document, one per vertex), a drill as a dotted outline. origin: the frame's top left corner.
void PaintInEditFrame(QPainter& painter, const TGrObj& object, const std::vector<TRealPoint>& handles, QPoint origin);

}  // namespace strovex
