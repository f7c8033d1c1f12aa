#pragma once
// Whether a mouse point belongs to a drawing object. Points are in pixels of the control the object
// is tested in, whose top left corner is `origin` (surface pixels); a vertex sits at the pixel
// round(X x Zoom) minus the origin, as it is painted.

#include <QPoint>

#include <cstdint>

#include "editor/model/GrDrill.h"
#include "editor/model/GrPolyLine.h"

namespace strovex {

enum THitKind : uint8_t { hkNothing = 0, hkSegment = 1, hkVertex = 2 };

struct THitAnswer {
  int Segment = 0;  // the end vertex of the segment hit: where a vertex would be inserted
  double X = 0;     // the probe in document points
  double Y = 0;
  uint8_t Kind = hkNothing;
};

// The segment test of the polylines. Tolerance: half the stroke width (1 pixel when thin) plus
// cCatchDotsPerSegment; a vertex is near within cVertexRect. Without thin the first segment within
// tolerance answers; with thin (the edit frame) the nearest one does, unless a vertex is hit first.
THitAnswer HitTestSegments(const TGrPolyLine& line, bool thin, int x, int y, QPoint origin);

// A drill answers inside the square of half-width round(Margin x 0.5) (Margin when that is not above
// 2) around its centre, edges excluded.
bool HitTestDrill(const TGrDrill& drill, int x, int y, QPoint origin);

// Either kind: a polyline on a segment or near a vertex, a drill inside its square.
bool HitTestObject(const TGrObj& object, int x, int y, QPoint origin);

// Makes ahead of time what the object's hit test needs and keeps (a long polyline's boxes), so that a
// hit test later costs only what lies near its point.
void PrepareHitTest(const TGrObj& object);

}  // namespace strovex
