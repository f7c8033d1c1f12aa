#pragma once
// How the drawing objects look: normally on the surface, as outlines in a dragged or stretched
// selection frame, and inside the edit frame. A point becomes the pixel round(X x Zoom) (likewise Y)
// minus the origin of what it is drawn on. A segment is cut when either end vertex has PenDown
// (solid, in the object's colour, the tool's width in pixels), else travel (dotted blue, one pixel).

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <array>
#include <atomic>
#include <cstdint>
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

// The points of a wide stroke's run cut down to those that give the same pixels when the run goes
// round one lap over and over: how many of them to keep.
std::size_t RepeatedLapsCut(const QPoint* points, std::size_t count);

// Whether the bounds of the segment from a to b come within `margin` pixels of `area`.
bool SegmentNear(QPoint a, QPoint b, const QRect& area, int margin);

// The parts of a wide stroke's run that can colour pixels of `area` (in the run's coordinates), for a
// run too long to stroke whole where only a part of it shows: consecutive segments that come near the
// area, each part a polyline, concatenated into `points` with `starts` giving where each begins.
// False, with nothing listed, when the whole run comes near the area.
bool WideRunParts(const QPoint* run, std::size_t count, int width, const QRect& area, std::vector<QPoint>& points,
                  std::vector<uint32_t>& starts);

// Where a stroke drawn in pieces lands, and what became of its pieces.
struct TPieceTarget {
  // The picture the painter draws on (32 bits a pixel): its pixels show which pieces change nothing,
  // and a wide solid pen's pieces are written into it directly. Without one, every piece near the
  // clip is drawn by the painter.
  QImage* Picture = nullptr;
  QPoint Shift;  // a point's pixel in the picture is the point plus Shift
  QRect Clip;    // the picture's pixels the painter may change
  const std::atomic<bool>* GivenUp = nullptr;  // looked at between pieces
  bool PassOver = true;                        // pieces over pixels of their colour are passed over
  int64_t PiecesDrawn = 0;
  int64_t PiecesPassed = 0;  // away from the clip, or wholly over pixels of their colour
};

// Draws the polyline through points[0 .. count) with `pen`, as one drawPolyline call would within a
// pixel along the stroke's edges and where its pieces meet, in pieces of bounded work; false when
// given up first. A wide pen's consecutive equal points are dropped as in TPolyLineStrokes' runs.
// A wide solid pen is round (WinPen): its pieces colour the picture's pixels whose centres lie within
// half its width of a segment, which is what the stroker's outline holds but where the outline's
// curves and the rasteriser round at its edge.
bool StrokeInPieces(QPainter& painter, const QPen& pen, const QPoint* points, std::size_t count, TPieceTarget& target);

// The drawing calls that paint a polyline in its control, listed once so that they can be made in
// painting order (Paint) or one by one from the last back to the first beneath what is already drawn
// (TDrawingPainter). In painting order: the runs, each one polyline call (consecutive segments of one
// kind: cut solid in the object's colour and stroke width, travel dotted blue one pixel wide); in the
// path display an arrow at the end of every segment of non-zero length; with the line skeleton over
// strokes wider than 3 pixels, every segment once more as a one-pixel line in its background colour
// (black under a cut segment, white under a travel one) and a dotted line over it (white, blue).
struct TPolyLineStrokes {
  struct TRun {
    uint32_t First;  // in RunPoints
    uint32_t Count;
    bool Cut;
  };

  // Lists the polyline's points and segment kinds in its control, whose top left corner is origin
  // (surface pixels): what tells its calls apart from those of another polyline. ListRuns then lists
  // the runs and makes the pens, which the calls need.
  void List(const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context);
  // List in pieces, for a polyline of millions of vertices: BeginList, then ListVertices over
  // consecutive ranges from the first until every vertex is listed. The memory is reserved at the
  // beginning and first written a piece at a time.
  void BeginList(const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context);
  void ListVertices(const TGrPolyLine& line, std::size_t from, std::size_t to);
  void ListRuns();
  // The pens of the calls (ListRuns makes them too).
  void MakePens();
  // The runs ListRuns makes of the listed segment kinds, without listing them.
  int CountRuns() const;
  int SegmentCount() const { return Points.size() < 2 ? 0 : static_cast<int>(Points.size()) - 1; }

  // Every call in painting order, the composition mode set to draw over what is there.
  void Paint(QPainter& painter) const;
  // The runs of the listed points in painting order, each in pieces (StrokeInPieces), without
  // listing them; false when given up first. The pens must be made.
  bool StrokeRunsInPieces(QPainter& painter, TPieceTarget& target) const;
  // One call each (polylines and lines: the brush plays no part); they leave the composition mode as
  // it is. Segment s runs from Points[s] to Points[s + 1].
  void DrawRun(QPainter& painter, std::size_t run) const;
  const QPen& RunPen(std::size_t run) const;
  void DrawArrow(QPainter& painter, int segment) const;  // nothing for a segment of zero length
  void DrawSkeletonBackground(QPainter& painter, int segment) const;
  void DrawSkeletonDots(QPainter& painter, int segment) const;

  std::vector<QPoint> Points;  // one per vertex
  std::vector<bool> Cut;       // one per segment, a bit each: set when either end vertex has PenDown
  // A run of a wide stroke keeps one of consecutive equal points: the stroker skips segments of zero
  // length, so its outline is the same.
  std::vector<QPoint> RunPoints;
  std::vector<TRun> Runs;
  TColor Color = 0;
  TColor ArrowColor = 0;
  int Width = 0;
  bool Arrows = false;
  bool Skeleton = false;
  QPen CutPen;
  QPen ArrowPen;

 private:
  // Lists vertex i; penDown: the pen state of the vertex before, then of this one.
  void ListVertex(std::size_t i, const TGrVertex& vertex, bool& penDown) {
    Points[i] = PixelOf(vertex.X, vertex.Y, FZoom, FOrigin);
    if (i > 0) Cut[i - 1] = vertex.PenDown || penDown;
    penDown = vertex.PenDown;
  }

  QPoint FOrigin;
  double FZoom = 1;
};

// The object in its control; origin is the control's top left corner in surface pixels.
void PaintObject(QPainter& painter, const TGrObj& object, QPoint origin, const TObjectPaintContext& context);

// The outline of a selected object mapped from the frame's rectangle before the drag (frame.Old*)
// to its current one (frame.New*), in frame pixels. Polylines show only while the frame moves.
void PaintInSelection(QPainter& painter, const TGrObj& object, const TFrameStretch& frame, bool frameMoving);

// The edited object in the edit frame: a polyline through the handle points (points of the
// document, one per vertex), a drill as a dotted outline. origin: the frame's top left corner.
void PaintInEditFrame(QPainter& painter, const TGrObj& object, const std::vector<TRealPoint>& handles, QPoint origin);

}  // namespace strovex
