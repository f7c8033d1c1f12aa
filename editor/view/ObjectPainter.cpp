#include "editor/view/ObjectPainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

namespace {

// Rounds like RoundToInt (halves to the even neighbour) but in double arithmetic and without raising:
// painting converts millions of points, each within an object whose pixel bounds RoundToInt has
// already accepted, so only a stray value needs clamping, and a failure must not stop the drawing.
// Adding and taking away 1.5 x 2^52 leaves no bits below the unit, so the sum rounds in the
// processor's mode, to the nearest and halves to even, exactly for every value below 2^51.
int PixelRound(double value) {
  if (!(value > -2147483648.0)) return INT_MIN;  // also NaN
  if (value >= 2147483647.0) return INT_MAX;
  constexpr double shift = 6755399441055744.0;
  return static_cast<int>((value + shift) - shift);
}

double ZoomOf(const TGrObj& object) { return object.Document() ? object.Document()->Zoom : 1.0; }

bool CutSegment(const TGrPolyLine& line, int i) { return line.Vertex(i)->PenDown || line.Vertex(i - 1)->PenDown; }

// Draws the path through `points` run by run: consecutive segments of one kind share one stroke.
template <class PenOf>
void DrawRuns(QPainter& painter, const TGrPolyLine& line, const std::vector<QPoint>& points, PenOf penOf) {
  const int n = static_cast<int>(points.size());
  int start = 0;
  while (start < n - 1) {
    const bool cut = CutSegment(line, start + 1);
    int end = start + 1;
    while (end < n - 1 && CutSegment(line, end + 1) == cut) ++end;
    painter.setPen(penOf(cut));
    painter.drawPolyline(points.data() + start, end - start + 1);
    start = end;
  }
}

const QPen& TravelPen() {
  static const QPen pen = WinPen(clBlue, 1, TPenStyle::Dot);
  return pen;
}

// The skeleton's pens, made once: dotted white on black over a cut segment, dotted blue on white over
// a travel one.
const QPen& SkeletonDots(bool cut) {
  static const QPen cutDots = WinPen(clWhite, 1, TPenStyle::Dot);
  return cut ? cutDots : TravelPen();
}

const QPen& SkeletonBackground(bool cut) {
  static const QPen black = WinPen(clBlack, 1), white = WinPen(clWhite, 1);
  return cut ? black : white;
}

// The half-length of a drill's cross: round(Margin / 2), or Margin when that is 2 or less.
int CrossHalf(const TGrObj& drill) {
  const int half = PixelRound(drill.Margin / 2.0);
  return half <= 2 ? drill.Margin : half;
}

void DrawDrillMark(QPainter& painter, QPoint centre, int radius, int cross, const QPen& crossPen) {
  WinEllipse(painter, centre.x() - radius, centre.y() - radius, centre.x() + radius, centre.y() + radius);
  painter.setPen(crossPen);
  WinLine(painter, centre.x(), centre.y() - cross, centre.x(), centre.y() + cross);
  WinLine(painter, centre.x() - cross, centre.y(), centre.x() + cross, centre.y());
}

int DrillRadius(const TGrDrill& drill, bool pathMode) { return std::max(1, StrokeWidth(drill, pathMode) / 2); }

void PaintDrill(QPainter& painter, const TGrDrill& drill, QPoint origin, const TObjectPaintContext& context) {
  const QPoint centre = PixelOf(drill.X, drill.Y, ZoomOf(drill), origin);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(WinPen(clBlue, 1));
  painter.setBrush(WinColor(drill.Color));
  DrawDrillMark(painter, centre, DrillRadius(drill, context.PathMode), CrossHalf(drill), WinPen(clBlue, 1, TPenStyle::Dot));
}

QPoint MapIntoFrame(double x, double y, double zoom, const TFrameStretch& f) {
  return {PixelRound((x * zoom - f.OldLeft) * f.NewWidth / f.OldWidth), PixelRound((y * zoom - f.OldTop) * f.NewHeight / f.OldHeight)};
}

}  // namespace

void TPolyLineStrokes::List(const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context) {
  BeginList(line, origin, context);
  const int n = line.VertexCount();
  if (n < 2) return;
  Points.resize(static_cast<std::size_t>(n));
  Cut.resize(static_cast<std::size_t>(n - 1));
  bool penDown = false;
  std::size_t i = 0;
  line.Vertices().ForEach([&](const TGrVertex& vertex) { ListVertex(i++, vertex, penDown); });
}

void TPolyLineStrokes::BeginList(const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context) {
  const int n = line.VertexCount();
  Points.clear();
  Cut.clear();
  if (n >= 2) {
    Points.reserve(static_cast<std::size_t>(n));
    Cut.reserve(static_cast<std::size_t>(n - 1));
  }
  RunPoints.clear();
  Runs.clear();
  Color = line.Color;
  ArrowColor = context.ArrowColor;
  Width = StrokeWidth(line, context.PathMode);
  Arrows = context.PathMode;
  Skeleton = context.LineSkeleton && Width > 3;
  FOrigin = origin;
  FZoom = ZoomOf(line);
}

void TPolyLineStrokes::ListVertices(const TGrPolyLine& line, std::size_t from, std::size_t to) {
  const TVertexStore& vertices = line.Vertices();
  Points.resize(to);
  Cut.resize(to - 1);
  bool penDown = from > 0 && vertices[from - 1]->PenDown;
  for (std::size_t i = from; i < to; ++i) ListVertex(i, *vertices[i], penDown);
}

// A wide stroke is made of pieces that each depend only on the points they join: a band along each
// segment, a round join at each inner vertex from the segments on both sides, a cap at each end (or,
// when the ends meet, a join there). Every piece is filled the same way round, so the stroke covers
// the pixels of their union, whatever number of times a piece is repeated. When points p[0..n] go
// round a lap of T points over and over (p[i] == p[i - T]), the first m + 1 points with
// m = T + 1 + (n - T - 1) mod T give the same set of pieces: every segment and join of a later lap is
// one of the first lap's or the join at p[T], the last point and segment are the same as p[n]'s, and
// so the ends meet in both or in neither. Returns m + 1 (or count when the points do not repeat so).
std::size_t RepeatedLapsCut(const QPoint* points, std::size_t count) {
  const std::size_t n = count - 1;
  constexpr int MaxTries = 16;  // laps that start like the first but differ later are given up on
  int tries = 0;
  for (std::size_t lap = 1; 2 * lap + 1 < n && tries < MaxTries; ++lap) {
    if (points[lap] != points[0] || points[lap + 1] != points[1]) continue;
    ++tries;
    if (std::equal(points + lap, points + count, points)) return lap + 1 + (n - lap - 1) % lap + 1;
  }
  return count;
}

bool SegmentNear(QPoint a, QPoint b, const QRect& area, int margin) {
  return std::max(a.x(), b.x()) >= area.left() - margin && std::min(a.x(), b.x()) <= area.right() + margin &&
         std::max(a.y(), b.y()) >= area.top() - margin && std::min(a.y(), b.y()) <= area.bottom() + margin;
}

// Every piece of a wide stroke (see RepeatedLapsCut) lies within half the width of its segment or
// vertex, so a segment whose bounds stay further than that (and two pixels for the curves' rounding)
// from the area colours none of its pixels, and nor do the joins at its ends. A part ends at a vertex
// whose next segment stays away: that vertex does too, so the cap drawn there instead of the join
// falls outside the area. The pixels inside the area are the whole run's. When the run's ends meet,
// the stroke joins them: a part through the last point then goes on into the part from the first, so
// that the join stays.
bool WideRunParts(const QPoint* run, std::size_t count, int width, const QRect& area, std::vector<QPoint>& points,
                  std::vector<uint32_t>& starts) {
  points.clear();
  starts.clear();
  const auto near = [&](std::size_t s) { return SegmentNear(run[s], run[s + 1], area, width / 2 + 2); };
  bool previousNear = false;
  for (std::size_t s = 0; s + 1 < count; ++s) {
    const bool isNear = near(s);
    if (isNear) {
      if (!previousNear) {
        starts.push_back(static_cast<uint32_t>(points.size()));
        points.push_back(run[s]);
      }
      points.push_back(run[s + 1]);
    }
    previousNear = isNear;
  }
  if (points.size() == count) {
    points.clear();
    starts.clear();
    return false;
  }
  if (starts.size() > 1 && run[0] == run[count - 1] && near(0) && near(count - 2)) {
    const uint32_t firstEnd = starts[1];
    points.insert(points.end(), points.begin() + 1, points.begin() + firstEnd);
    points.erase(points.begin(), points.begin() + firstEnd);
    starts.erase(starts.begin());
    for (uint32_t& start : starts) start -= firstEnd;
  }
  return true;
}

namespace {

// A piece holds at most this many points, and at most this much work for the rasteriser: its
// segments' lengths plus the pen's width, times that width, in pixels. Its points' bounds grow no
// wider or higher than PieceSide and twice the pen's width (unless one segment is longer), so that a
// piece well inside what is painted already is seen to be so.
constexpr std::size_t PiecePoints = 1024;
constexpr int64_t PieceWork = int64_t{1} << 20;
constexpr int PieceSide = 64;
// A dashed pen (one pixel wide, cheap to draw) starts its pattern afresh with each piece: its pieces
// are long, so that a run of travel is seldom cut.
constexpr std::size_t DashedPiecePoints = std::size_t{1} << 16;
// The stroker's time grows with the pen's width: a pen at least this wide has its pixels set directly.
// A narrower one is left to the stroker, whose rounding at the edges shows more on a thin stroke.
constexpr int DirectWidth = 8;

struct TPixels {
  uchar* Bits;
  qsizetype BytesPerLine;
  QRgb* Line(int y) const { return reinterpret_cast<QRgb*>(Bits + y * BytesPerLine); }
};

bool AllPixelsAre(const TPixels& pixels, const QRect& box, QRgb value) {
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const QRgb* line = pixels.Line(y);
    for (int x = box.left(); x <= box.right(); ++x)
      if (line[x] != value) return false;
  }
  return true;
}

// Sets the pixels of the clip whose centres lie within `radius` of the segment from a to b (picture
// coordinates). In each row the segment's round-ended band is one span: the union of the spans of the
// disks at its ends and of the band between them (a strip across the segment cut by a strip along its
// normal), each of which is an interval of the row.
void FillRoundSegment(const TPixels& pixels, const QRect& clip, QPointF a, QPointF b, double radius, QRgb value) {
  const double top = std::max(std::ceil(std::min(a.y(), b.y()) - radius - 0.5), static_cast<double>(clip.top()));
  const double bottom = std::min(std::floor(std::max(a.y(), b.y()) + radius - 0.5), static_cast<double>(clip.bottom()));
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length = std::hypot(dx, dy);
  const double r2 = radius * radius;
  const double clipLeft = clip.left(), clipRight = clip.right();
  for (double row = top; row <= bottom; ++row) {
    const double y = row + 0.5;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    const auto disk = [&](QPointF c) {
      const double h = r2 - (y - c.y()) * (y - c.y());
      if (h < 0) return;
      const double w = std::sqrt(h);
      low = std::min(low, c.x() - w);
      high = std::max(high, c.x() + w);
    };
    disk(a);
    disk(b);
    if (length > 0) {
      // Along: 0 <= (p - a) . d <= length; across: |(p - a) . n| <= radius, with d = (dx, dy) / length and
      // n = (-dy, dx) / length. Each bounds x on the row unless its x coefficient is 0.
      double from = -std::numeric_limits<double>::infinity(), to = -from;
      const auto strip = [&](double cx, double constant, double min, double max) {
        if (cx == 0) {
          if (constant < min || constant > max) from = to + 1;
          return;
        }
        double x1 = (min - constant) / cx, x2 = (max - constant) / cx;
        if (x1 > x2) std::swap(x1, x2);
        from = std::max(from, a.x() + x1);
        to = std::min(to, a.x() + x2);
      };
      strip(dx / length, (y - a.y()) * dy / length, 0, length);
      strip(-dy / length, (y - a.y()) * dx / length, -radius, radius);
      if (from <= to) {
        low = std::min(low, from);
        high = std::max(high, to);
      }
    }
    // Pixel x has its centre at x + 0.5.
    const double first = std::max(std::ceil(low - 0.5), clipLeft), last = std::min(std::floor(high - 0.5), clipRight);
    if (first > last) continue;
    QRgb* line = pixels.Line(static_cast<int>(row));
    std::fill(line + static_cast<int>(first), line + static_cast<int>(last) + 1, value);
  }
}

}  // namespace

// A round pen strokes a polyline as the union of its segments' strokes, each with round ends (a
// round join fills exactly what the two segments' round ends add at their vertex), so the polyline
// can be cut at any vertex and its pieces stroked one by one: the pixels differ only where the
// rasteriser rounds the pieces' outlines differently. A pen one pixel wide draws the same lines
// either way. Every pixel a piece colours lies within half the pen's width (and the curves' rounding)
// of its points' bounds; when every such pixel in the clip already has the pen's opaque colour, the
// piece changes nothing and is passed over. That test reads no more pixels than a few times what
// stroking the piece costs, so the parts of a dense path that go again where it has painted all around
// cost a look each.
bool StrokeInPieces(QPainter& painter, const QPen& pen, const QPoint* points, std::size_t count, TPieceTarget& target) {
  if (count == 0) return true;
  const int width = std::max(pen.width(), 1);
  const bool wide = width > 1;
  const int reach = width / 2 + 2;
  const int side = PieceSide + 2 * width;
  const bool solid = pen.style() == Qt::SolidLine && pen.color().alpha() == 255;
  const QRgb colour = qPremultiply(pen.color().rgba());
  const bool direct = width >= DirectWidth && solid && pen.capStyle() == Qt::RoundCap && target.Picture && target.Picture->depth() == 32;
  // The painter draws straight into the picture, which it holds alone: its bits are not copied.
  const TPixels pixels{target.Picture ? target.Picture->bits() : nullptr, target.Picture ? target.Picture->bytesPerLine() : 0};
  const QRect clip = target.Picture ? target.Clip & target.Picture->rect() : target.Clip;
  const QPointF shift = QPointF(target.Shift);
  painter.setPen(pen);
  std::vector<QPoint> piece;
  piece.reserve(std::min(count, solid ? PiecePoints : DashedPiecePoints));
  int64_t work = 0;
  QPoint low = points[0], high = points[0];
  const auto place = [&](QPoint p) {
    piece.push_back(p);
    low = QPoint(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
    high = QPoint(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
  };
  // The pixels a piece may colour: its points' bounds widened by `reach`, in the picture, within the
  // clip. In 64 bits: a stray point lies at an end of the int range.
  const auto pieceBox = [&] {
    const int64_t left = std::max(int64_t{low.x()} - reach + target.Shift.x(), int64_t{clip.left()});
    const int64_t right = std::min(int64_t{high.x()} + reach + target.Shift.x(), int64_t{clip.right()});
    const int64_t top = std::max(int64_t{low.y()} - reach + target.Shift.y(), int64_t{clip.top()});
    const int64_t bottom = std::min(int64_t{high.y()} + reach + target.Shift.y(), int64_t{clip.bottom()});
    if (left > right || top > bottom) return QRect();
    return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)), QPoint(static_cast<int>(right), static_cast<int>(bottom)));
  };
  const auto draw = [&] {
    const QRect box = pieceBox();
    if (box.isEmpty() || (solid && target.PassOver && pixels.Bits &&
                          static_cast<int64_t>(box.width()) * box.height() <= 4 * work + 4096 && AllPixelsAre(pixels, box, colour))) {
      ++target.PiecesPassed;
      return;
    }
    ++target.PiecesDrawn;
    if (!direct) {
      painter.drawPolyline(piece.data(), static_cast<int>(piece.size()));
      return;
    }
    if (piece.size() == 1) FillRoundSegment(pixels, clip, piece[0] + shift, piece[0] + shift, width / 2.0, colour);
    for (std::size_t i = 1; i < piece.size(); ++i)
      FillRoundSegment(pixels, clip, piece[i - 1] + shift, piece[i] + shift, width / 2.0, colour);
  };
  const int64_t firstPiece = target.PiecesDrawn + target.PiecesPassed;
  place(points[0]);
  for (std::size_t i = 1; i < count; ++i) {
    const QPoint p = points[i];
    if (wide && p == piece.back()) continue;
    work += (std::abs(static_cast<int64_t>(p.x()) - piece.back().x()) + std::abs(static_cast<int64_t>(p.y()) - piece.back().y()) + width) * width;
    place(p);
    if (solid ? piece.size() == PiecePoints || work >= PieceWork || int64_t{high.x()} - low.x() > side || int64_t{high.y()} - low.y() > side
              : piece.size() == DashedPiecePoints) {
      if (target.GivenUp && target.GivenUp->load(std::memory_order_relaxed)) return false;
      draw();
      piece.assign(1, p);
      low = high = p;
      work = 0;
    }
  }
  if (target.GivenUp && target.GivenUp->load(std::memory_order_relaxed)) return false;
  if (piece.size() > 1) {
    draw();
  } else if (target.PiecesDrawn + target.PiecesPassed == firstPiece && count > 1) {
    // Every point the same: the call as it is, or the pen's round end set directly.
    if (!direct) piece.assign(points, points + std::min(count, PiecePoints));
    draw();
  }
  return true;
}

int TPolyLineStrokes::CountRuns() const {
  int runs = Cut.empty() ? 0 : 1;
  for (std::size_t s = 1; s < Cut.size(); ++s) runs += Cut[s] != Cut[s - 1];
  return runs;
}

void TPolyLineStrokes::ListRuns() {
  RunPoints.clear();
  Runs.clear();
  for (std::size_t start = 0; start + 1 < Points.size();) {
    const bool cut = Cut[start];
    std::size_t end = start + 1;
    while (end + 1 < Points.size() && static_cast<bool>(Cut[end]) == cut) ++end;
    const auto first = static_cast<uint32_t>(RunPoints.size());
    RunPoints.push_back(Points[start]);
    const bool wide = cut && Width > 1;
    for (std::size_t i = start + 1; i <= end; ++i)
      if (!wide || Points[i] != RunPoints.back()) RunPoints.push_back(Points[i]);
    if (RunPoints.size() - first < 2) {  // all one point: the call as it is
      RunPoints.resize(first);
      RunPoints.insert(RunPoints.end(), Points.begin() + static_cast<std::ptrdiff_t>(start),
                       Points.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    } else if (wide) {
      RunPoints.resize(first + RepeatedLapsCut(RunPoints.data() + first, RunPoints.size() - first));
    }
    Runs.push_back({first, static_cast<uint32_t>(RunPoints.size()) - first, cut});
    start = end;
  }
  MakePens();
}

void TPolyLineStrokes::MakePens() {
  CutPen = WinPen(Color, Width);
  if (Arrows) ArrowPen = WinPen(ArrowColor, 1);
}

void TPolyLineStrokes::Paint(QPainter& painter) const {
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (std::size_t run = 0; run < Runs.size(); ++run) DrawRun(painter, run);
  const int segments = SegmentCount();
  if (Arrows)
    for (int s = 0; s < segments; ++s) DrawArrow(painter, s);
  if (Skeleton)
    for (int s = 0; s < segments; ++s) {
      DrawSkeletonBackground(painter, s);
      DrawSkeletonDots(painter, s);
    }
}

bool TPolyLineStrokes::StrokeRunsInPieces(QPainter& painter, TPieceTarget& target) const {
  for (std::size_t start = 0; start + 1 < Points.size();) {
    const bool cut = Cut[start];
    std::size_t end = start + 1;
    while (end + 1 < Points.size() && static_cast<bool>(Cut[end]) == cut) ++end;
    if (!StrokeInPieces(painter, cut ? CutPen : TravelPen(), Points.data() + start, end - start + 1, target)) return false;
    start = end;
  }
  return true;
}

const QPen& TPolyLineStrokes::RunPen(std::size_t run) const { return Runs[run].Cut ? CutPen : TravelPen(); }

void TPolyLineStrokes::DrawRun(QPainter& painter, std::size_t run) const {
  const TRun& r = Runs[run];
  painter.setPen(RunPen(run));
  painter.drawPolyline(RunPoints.data() + r.First, static_cast<int>(r.Count));
}

void TPolyLineStrokes::DrawArrow(QPainter& painter, int segment) const {
  const QPoint from = Points[static_cast<std::size_t>(segment)], to = Points[static_cast<std::size_t>(segment) + 1];
  if (from == to) return;
  painter.setPen(ArrowPen);
  const auto arrow = ArrowPoints(from, to, 1);
  painter.drawPolyline(arrow.data(), 3);
}

void TPolyLineStrokes::DrawSkeletonBackground(QPainter& painter, int segment) const {
  const auto s = static_cast<std::size_t>(segment);
  painter.setPen(SkeletonBackground(Cut[s]));
  painter.drawLine(Points[s], Points[s + 1]);
}

void TPolyLineStrokes::DrawSkeletonDots(QPainter& painter, int segment) const {
  const auto s = static_cast<std::size_t>(segment);
  painter.setPen(SkeletonDots(Cut[s]));
  painter.drawLine(Points[s], Points[s + 1]);
}

QPoint PixelOf(double x, double y, double zoom, QPoint origin) {
  return {PixelRound(x * zoom) - origin.x(), PixelRound(y * zoom) - origin.y()};
}

int StrokeWidth(const TGrObj& object, bool pathMode) {
  if (pathMode) return dynamic_cast<const TGrDrill*>(&object) ? 2 : 1;
  const int pointsPerMm = object.Document() ? object.Document()->PointsPerMm : 0;
  return PixelRound(pointsPerMm * object.ToolDiameter * ZoomOf(object));
}

std::array<QPoint, 3> ArrowPoints(QPointF from, QPointF to, double scale) {
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  const double length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  const std::array<QPointF, 3> shape{QPointF(-6, 3), QPointF(0, 0), QPointF(-6, -3)};
  std::array<QPoint, 3> points;
  for (std::size_t i = 0; i < 3; ++i) {
    const double px = shape[i].x(), py = shape[i].y();
    points[i] = QPoint(PixelRound(scale * (px * ux - py * uy)) + static_cast<int>(to.x()),
                       PixelRound(scale * (px * uy + py * ux)) + static_cast<int>(to.y()));
  }
  return points;
}

void PaintObject(QPainter& painter, const TGrObj& object, QPoint origin, const TObjectPaintContext& context) {
  if (!PaintingEnabled || PaintingSuspended || object.IsEditing()) return;
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) {
    static TPolyLineStrokes strokes;
    strokes.List(*line, origin, context);
    strokes.ListRuns();
    strokes.Paint(painter);
  } else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object))
    PaintDrill(painter, *drill, origin, context);
}

void PaintInSelection(QPainter& painter, const TGrObj& object, const TFrameStretch& frame, bool frameMoving) {
  if (!PaintingEnabled) return;
  const double zoom = ZoomOf(object);
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) {
    if (!frameMoving || line->VertexCount() == 0) return;
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(line->VertexCount()));
    for (int i = 0; i < line->VertexCount(); ++i) points.push_back(MapIntoFrame(line->Vertex(i)->X, line->Vertex(i)->Y, zoom, frame));
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    const QPen cutPen = WinPen(line->Color, 1);
    DrawRuns(painter, *line, points, [&](bool cut) { return cut ? cutPen : TravelPen(); });
    painter.setPen(WinPen(clGreen, 1));
    for (const QPoint& p : points) WinRectangle(painter, p.x() - 1, p.y() - 1, p.x() + 1, p.y() + 1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(WinPen(clBlue, 1));
    painter.setBrush(Qt::NoBrush);
    DrawDrillMark(painter, MapIntoFrame(drill->X, drill->Y, zoom, frame), DrillRadius(*drill, false), CrossHalf(*drill),
                  WinPen(clBlue, 1, TPenStyle::Dot));
  }
}

void PaintInEditFrame(QPainter& painter, const TGrObj& object, const std::vector<TRealPoint>& handles, QPoint origin) {
  if (!PaintingEnabled) return;
  const double zoom = ZoomOf(object);
  if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object)) {
    if (handles.size() < 2 || static_cast<int>(handles.size()) != line->VertexCount()) return;
    std::vector<QPoint> points;
    points.reserve(handles.size());
    for (const TRealPoint& h : handles) points.push_back(PixelOf(h.X, h.Y, zoom, origin));
    const TColor color = (line->Flags & ofSelected) ? clBlue : clBlack;
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    const QPen cutPen = WinPen(color, 1), travelPen = WinPen(color, 1, TPenStyle::Dot);
    DrawRuns(painter, *line, points, [&](bool cut) { return cut ? cutPen : travelPen; });
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
    const QPen outline = WinPen(drill->Color, 1, TPenStyle::Dot);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    DrawDrillMark(painter, PixelOf(drill->X, drill->Y, zoom, origin), DrillRadius(*drill, false), CrossHalf(*drill), outline);
  }
}

}  // namespace strovex
