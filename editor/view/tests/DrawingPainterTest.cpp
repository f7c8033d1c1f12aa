// The surface draws its objects with shortcuts: from the front object back, each call beneath what
// is drawn, calls that a later one repeats skipped, consecutive equal points of wide strokes dropped,
// in slices of the event loop. Every drawing here must come out pixel for pixel as the plain painting
// in order draws it, which is kept below as the reference.
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "editor/model/EditorFunctions.h"
#include "editor/view/DrawingPainter.h"
#include "editor/view/ObjectItem.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/ViewBackground.h"
#include "editor/view/WinGraphics.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::BeyondOnePixel;
using test_support::Differences;
using test_support::ViewFixture;

// ---- the reference: the painting as the surface did it before the shortcuts

QPoint ReferencePixel(const TRealPoint& v, double zoom, QPoint origin) {
  return {RoundToInt(v.X * zoom) - origin.x(), RoundToInt(v.Y * zoom) - origin.y()};
}

void ReferencePolyLine(QPainter& painter, const TGrPolyLine& line, QPoint origin, const TObjectPaintContext& context) {
  const int n = line.VertexCount();
  if (n < 2) return;
  const double zoom = line.Document()->Zoom;
  std::vector<QPoint> points;
  for (int i = 0; i < n; ++i) points.push_back(ReferencePixel({line.Vertex(i)->X, line.Vertex(i)->Y}, zoom, origin));
  const auto cut = [&](int i) { return line.Vertex(i)->PenDown || line.Vertex(i - 1)->PenDown; };
  const int width = context.PathMode ? 1 : RoundToInt(line.Document()->PointsPerMm * line.ToolDiameter * zoom);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setBrush(Qt::NoBrush);
  const QPen travelPen = WinPen(clBlue, 1, TPenStyle::Dot), cutPen = WinPen(line.Color, width);
  for (int start = 0; start < n - 1;) {
    const bool runCut = cut(start + 1);
    int end = start + 1;
    while (end < n - 1 && cut(end + 1) == runCut) ++end;
    painter.setPen(runCut ? cutPen : travelPen);
    painter.drawPolyline(points.data() + start, end - start + 1);
    start = end;
  }
  if (context.PathMode) {
    painter.setPen(WinPen(context.ArrowColor, 1));
    painter.setBrush(Qt::white);
    for (int i = 1; i < n; ++i) {
      if (points[i - 1] == points[i]) continue;
      const auto arrow = ArrowPoints(points[i - 1], points[i], 1);
      painter.drawPolyline(arrow.data(), 3);
    }
  }
  if (context.LineSkeleton && width > 3)
    for (int i = 1; i < n; ++i) {
      painter.setPen(WinPen(cut(i) ? clBlack : clWhite, 1));
      painter.drawLine(points[i - 1], points[i]);
      painter.setPen(WinPen(cut(i) ? clWhite : clBlue, 1, TPenStyle::Dot));
      painter.drawLine(points[i - 1], points[i]);
    }
}

// The visible part as the surface showed it: background, grid, path, every object in order, then
// the frames, handles and cross-hair.
QImage ReferenceScreen(TVectorsView& view, const TPolyLines& document) {
  const QRect visible(view.SurfacePoint(QPoint(0, 0)), view.viewport()->size());
  QImage picture(visible.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  painter.translate(-visible.topLeft());
  painter.setClipRect(visible);
  painter.fillRect(visible, QColor(160, 160, 160));
  const QRect page = visible & QRect(0, 0, view.SurfaceWidth(), view.SurfaceHeight());
  painter.fillRect(page, Qt::white);
  painter.setClipRect(page);
  const double zoom = view.WindowZoom();
  if (view.GridVisible())
    PaintGrid(painter, zoom, view.ScrollPosition(Qt::Horizontal),
              QPoint(view.ScrollRange(Qt::Horizontal), view.ScrollRange(Qt::Vertical)), RoundToInt(document.PageHeight * zoom));
  if (view.MouseMode() == TVectorsView::mmShowPath) PaintTravelPath(painter, document);
  const TObjectPaintContext context{view.MouseMode() == TVectorsView::mmShowPath, view.LineSkeleton(),
                                    static_cast<TColor>(view.Settings().DirectionArrowColor)};
  std::vector<TInternalGraphicControl*> controls;
  view.ControlsIn(page, TControlLayer::Objects, controls);
  for (TInternalGraphicControl* control : controls) {
    const TGrObj& object = static_cast<TObjectItem*>(control)->Object();
    const QPoint offset(control->Left(), control->Top());
    painter.translate(offset);
    if (const auto* line = dynamic_cast<const TGrPolyLine*>(&object))
      ReferencePolyLine(painter, *line, offset, context);
    else
      PaintObject(painter, object, offset, context);
    painter.translate(-offset);
  }
  painter.resetTransform();
  painter.setClipping(false);
  view.PaintControls(painter, page, TControlLayer::Overlay, visible.topLeft());
  painter.end();
  return picture.convertToFormat(QImage::Format_RGB32);
}

// ---- drawings

class DrawingPainter : public ViewFixture {
 public:
  DrawingPainter() { settings.ShowCrossHairs = false; }

  TGrPolyLine* Path(const std::vector<TRealPoint>& points, double diameter, TColor color) {
    TGrPolyLine* line = document->AppendPolyLine();
    for (const TRealPoint& p : points) line->AppendVertex(p.X, p.Y);
    line->ToolDiameter = diameter;
    line->Color = color;
    line->RecalcBounds();
    return line;
  }
  // One long path cut into polylines of `piece` vertices, each starting where the one before ended,
  // as the plug-in host splits a long run.
  void Pieces(const std::vector<TRealPoint>& points, std::size_t piece, double diameter, TColor color) {
    for (std::size_t start = 0; start + 1 < points.size(); start += piece - 1)
      Path({points.begin() + static_cast<std::ptrdiff_t>(start),
            points.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), start + piece))},
           diameter, color);
  }
  static std::vector<TRealPoint> Circle(double cx, double cy, double radius, int perTurn, int turns) {
    std::vector<TRealPoint> points;
    for (int i = 0; i <= perTurn * turns; ++i) {
      const double a = 2 * M_PI * (i % perTurn) / perTurn;
      points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return points;
  }

  // Repeated circles, as a program that cuts one circle over and over: the phase of the pieces
  // repeats every 8 of them. A red circle crosses them halfway up the order, so only the last of
  // equal pieces may be drawn.
  void Circles() {
    const auto circle = Circle(200, 150, 80, 72, 20);
    const std::size_t half = circle.size() / 2;
    Pieces({circle.begin(), circle.begin() + static_cast<std::ptrdiff_t>(half)}, 100, 0.3, 0x008000);
    Path(Circle(250, 150, 60, 40, 1), 0.2, 0x0000FF);
    Pieces({circle.begin() + static_cast<std::ptrdiff_t>(half) - 1, circle.end()}, 100, 0.3, 0x008000);
  }
  // A zigzag of short steps, so that many neighbours share a pixel when zoomed out; the same zigzag
  // again after a blue bar across it, once moved aside and once with its middle lifted (travel).
  void Zigzags() {
    std::vector<TRealPoint> zigzag;
    for (int i = 0; i < 1500; ++i) zigzag.push_back({40.0 + (i % 60) * 5 + (i / 60 % 2) * 0.3, 30 + i * 0.15 + (i % 3) * 0.2});
    Path(zigzag, 0.25, 0xC000C0);
    Path({{30, 120}, {380, 130}}, 0.5, 0xFF0000);
    Path(zigzag, 0.25, 0xC000C0);
    Path(zigzag, 0.25, 0xC000C0)->MoveBy(100, 0);
    TGrPolyLine* lifted = Path(zigzag, 0.25, 0xC000C0);
    for (int i = 700; i < 800; ++i) lifted->Vertex(i)->PenDown = false;
    lifted->MoveBy(15, 40);
  }
  // Several tools, travel moves, drills and a repeated outline whose copy differs only in a lifted
  // segment.
  void Tools() {
    const std::vector<TRealPoint> corners{{30, 30}, {160, 35}, {300, 40}, {310, 130}, {320, 220},
                                          {180, 210}, {40, 200}, {35, 110}, {30, 30}};
    TGrPolyLine* outline = Path(corners, 0.4, 0x0000C0);
    outline->Vertex(3)->PenDown = false;  // a travel move from (300, 40) to (320, 220)
    outline->Vertex(4)->PenDown = false;
    Path({{60, 60}, {280, 200}, {280, 60}, {60, 200}}, 0.1, 0x008080);
    Path({{100, 250}, {100, 250}, {100, 250}}, 0.3, 0x00C000);  // one point, thrice
    TGrPolyLine* copy = Path(corners, 0.4, 0x0000C0);
    copy->Vertex(5)->PenDown = false;  // from (320, 220) to (40, 200)
    copy->Vertex(6)->PenDown = false;
    Path({{150, 20}, {150, 280}}, 0.05, 0x404040);
    Drill(200, 120, 0.5)->Color = 0x00FFFF;
    Drill(120, 130, 0.2);
    Path({{10, 150}, {390, 160}, {10, 170}}, 0.6, 0x808000);  // over the drills
    Drill(300, 250, 1.0)->Color = 0xFF00FF;
  }

  // Copies of a zigzag: an exact one at the back, which the front one repeats, and one whose vertex 700
  // (none that a quick look at a polyline samples) is moved below the rest, behind a bar that the
  // front copy is drawn over.
  void NearCopies() {
    std::vector<TRealPoint> zigzag;
    for (int i = 0; i < 1500; ++i) zigzag.push_back({40.0 + (i % 60) * 5, 30 + i * 0.15 + (i % 3) * 0.2});
    Path(zigzag, 0.25, 0xC000C0);
    TGrPolyLine* moved = Path(zigzag, 0.25, 0xC000C0);
    moved->Vertex(700)->SetY(285);
    moved->RecalcBounds();
    Path({{30, 120}, {380, 130}}, 0.5, 0xFF0000);
    Path(zigzag, 0.25, 0xC000C0);
  }
  // Polylines that go round one lap over and over: a circle ending where it started, one ending
  // partway round, and a square whose corners the tool's width rounds, ending mid-side.
  void Laps() {
    Path(Circle(150, 120, 70, 48, 6), 0.4, 0x008000);
    auto partial = Circle(260, 160, 50, 30, 5);
    partial.resize(partial.size() - 7);
    Path(partial, 0.6, 0x0000C0);
    std::vector<TRealPoint> square;
    for (int i = 0; i < 15; ++i) square.push_back({i % 4 == 1 || i % 4 == 2 ? 380.0 : 300.0, i % 4 >= 2 ? 280.0 : 200.0});
    Path(square, 0.8, 0xC00000);
  }

  // Runs too long to stroke whole: a random walk of 40,000 steps of at least a pixel with a wide tool,
  // which reaches beyond the view, and a large circle of 4,800 points whose ends meet at its right.
  // Zoomed in, only their parts near the view are drawn; the walk and, zoomed out, the whole circle
  // are stroked on a thread of their own.
  void LongRuns() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> direction(0, 3);
    std::vector<TRealPoint> walk{{200, 150}};
    for (int i = 0; i < 40000; ++i) {
      const int d = direction(random);
      const TRealPoint& last = walk.back();
      const double x = std::clamp(last.X + (d == 0 ? 1.5 : d == 1 ? -1.5 : 0.0), 10.0, 560.0);
      const double y = std::clamp(last.Y + (d == 2 ? 1.5 : d == 3 ? -1.5 : 0.0), 10.0, 420.0);
      walk.push_back({x, y});
    }
    Path(walk, 0.3, 0x008000);
    Path(Circle(200, 150, 190, 4800, 1), 0.5, 0x0000C0);
    // More vertices than are listed at once: rows of travel with a short cut every 1,000 vertices, all
    // its runs listed and stroked on the stroke's thread.
    std::vector<TRealPoint> rows;
    for (int i = 0; i < 270000; ++i) rows.push_back({50.0 + (i % 600) * 0.5, 60.0 + (i / 600) * 0.5});
    TGrPolyLine* shuttle = Path(rows, 0.4, 0x804000);
    for (int i = 0; i < 270000; ++i) shuttle->Vertex(i)->PenDown = i % 1000 < 3;
  }

  // The picture the surface shows against the reference, after a full repaint. Runs stroked in
  // pieces on the stroke's thread may differ from it by a pixel where their pieces meet.
  void ExpectSamePicture(const std::string& what, bool inPieces = false) {
    view->RepaintView();
    const QImage shown = Grab();
    const QImage expected = ReferenceScreen(*view, *document);
    ASSERT_EQ(shown.size(), expected.size());
    const auto [count, where] = inPieces ? BeyondOnePixel(shown, expected) : Differences(shown, expected);
    EXPECT_EQ(count, 0) << what << ": at " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  }
};

struct TCase {
  const char* name;
  void (DrawingPainter::*build)();
  double zoom;
  QPoint scroll;
  bool inPieces = false;
};

TEST_F(DrawingPainter, EveryDrawingAtEveryZoomAndDisplayIsThePlainPainting) {
  const TCase cases[] = {
      {"circles", &DrawingPainter::Circles, 1, {0, 0}},       {"circles", &DrawingPainter::Circles, 0.37, {0, 0}},
      {"circles", &DrawingPainter::Circles, 2.5, {230, 170}}, {"zigzags", &DrawingPainter::Zigzags, 1, {0, 0}},
      {"zigzags", &DrawingPainter::Zigzags, 0.37, {0, 0}},    {"zigzags", &DrawingPainter::Zigzags, 4, {290, 75}},
      {"tools", &DrawingPainter::Tools, 1, {0, 0}},           {"tools", &DrawingPainter::Tools, 0.5, {0, 0}},
      {"tools", &DrawingPainter::Tools, 3, {310, 270}},       {"laps", &DrawingPainter::Laps, 1, {0, 0}},
      {"laps", &DrawingPainter::Laps, 0.37, {0, 0}},          {"laps", &DrawingPainter::Laps, 2.5, {180, 150}},
      {"near copies", &DrawingPainter::NearCopies, 1, {0, 0}}, {"near copies", &DrawingPainter::NearCopies, 0.37, {0, 0}},
      {"long runs", &DrawingPainter::LongRuns, 1, {0, 0}, true},     {"long runs", &DrawingPainter::LongRuns, 0.37, {0, 0}, true},
      {"long runs", &DrawingPainter::LongRuns, 4, {1380, 450}, true}, {"long runs", &DrawingPainter::LongRuns, 4, {1000, 150}, true},
  };
  for (const TCase& c : cases) {
    document->Clear();
    (this->*c.build)();
    document->SetZoom(c.zoom);
    view->SetScrollPosition(Qt::Horizontal, c.scroll.x());
    view->SetScrollPosition(Qt::Vertical, c.scroll.y());
    const std::string what = std::string(c.name) + " at zoom " + std::to_string(c.zoom);
    for (const bool grid : {false, true})
      for (const bool skeleton : {false, true}) {
        view->SetGridVisible(grid);
        view->SetLineSkeleton(skeleton);
        ExpectSamePicture(what + (grid ? ", grid" : "") + (skeleton ? ", skeleton" : ""), c.inPieces);
      }
    view->SetMouseMode(TVectorsView::mmShowPath);
    ExpectSamePicture(what + ", path display", c.inPieces);
    view->SetMouseMode(TVectorsView::mmArrow);
  }
}

TEST_F(DrawingPainter, RepeatsAreSkippedAndTheOrderStillHolds) {
  view->SetLineSkeleton(true);
  Circles();
  ExpectSamePicture("circles");
  // 20 turns of 72 points in pieces of 100: 15 pieces, 8 of whose phases repeat.
  EXPECT_GT(view->DrawingPainter().CallsSkipped(), view->DrawingPainter().CallsMade());
  // The copy of the first piece on top of everything is drawn; the skipped one under the red circle
  // changes nothing.
  auto* first = static_cast<TGrPolyLine*>(document->Objects(0));
  std::vector<TRealPoint> again;
  for (int i = 0; i < first->VertexCount(); ++i) again.push_back({first->Vertex(i)->X, first->Vertex(i)->Y});
  Path(again, 0.3, 0x008000);
  ExpectSamePicture("circles with the first piece on top");
}

TEST_F(DrawingPainter, SelectedAndEditedObjectsAndTheirFrames) {
  Tools();
  view->SetLineSkeleton(true);
  view->Selects().AddObject(document->Objects(0), false);
  view->Selects().AddObject(document->Objects(5), true);
  ExpectSamePicture("two selected");
  view->Selects().Clear(false);
  view->Selects().AddObject(document->Objects(1), false);
  document->SetEditMode(true);
  ExpectSamePicture("one in edit mode");
  document->SetEditMode(false);
  document->SetZoom(2);
  ExpectSamePicture("after edit mode, zoom 2");
}

// A drawing too large for one slice: the event loop has its turns meanwhile, the picture shows what
// is drawn so far, and the end is the plain painting, also when objects go away between slices or
// the page is scrolled (the strokes here are solid: dotted slopes may shift where a strip meets the
// moved picture).
TEST_F(DrawingPainter, ALargeDrawingIsDrawnInSlicesBetweenTurnsOfTheEventLoop) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(-6, 6);
  for (int p = 0; p < 150; ++p) {
    std::vector<TRealPoint> walk{{20.0 + p % 20 * 18, 20.0 + p / 20 * 40}};
    for (int i = 0; i < 600; ++i) walk.push_back({walk.back().X + step(random), walk.back().Y + step(random)});
    Path(walk, 0.15, 0x102030u * static_cast<unsigned>(p % 7 + 1));
  }
  view->SetLineSkeleton(true);
  Grab();
  enum TBetween { Nothing, Removal, Scroll };
  for (const TBetween between : {Nothing, Removal, Scroll}) {
    view->SetLineSkeleton(between != Scroll);
    view->RepaintView();
    view->viewport()->repaint();  // the first slice
    ASSERT_TRUE(view->DrawingPending()) << between;
    if (between == Removal) document->DeleteObjectsIf([](const TGrObj& object) { return object.Color == 0x102030u * 3; });
    if (between == Scroll) {
      view->SetScrollPosition(Qt::Horizontal, 37);
      view->SetScrollPosition(Qt::Vertical, 23);
    }
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = view->DrawingPending(); });
    int turns = 0;
    while (view->DrawingPending()) {
      QApplication::processEvents();
      ++turns;
    }
    EXPECT_TRUE(turned) << between;
    EXPECT_GT(turns, 1) << between;
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto [count, where] = Differences(shown, ReferenceScreen(*view, *document));
    EXPECT_EQ(count, 0) << between << ": at " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  }
}

// The painter driven by hand, one call at a time: a drawing resumed after every call, wherever it
// stopped (a skeleton segment, an arrow, a run, between objects), comes out as drawn at once.
// With a polyline of more vertices than are listed at once in front, and vertices added to it
// between two of its pieces.
TEST_F(DrawingPainter, ResumedAfterEveryCallTheDrawingIsTheSame) {
  Tools();
  Circles();
  TGrPolyLine* huge = Path(Circle(120, 150, 60, 600, 500), 0.2, 0x800080);
  view->SetLineSkeleton(true);
  for (const uint8_t mode : {TVectorsView::mmArrow, TVectorsView::mmShowPath}) {
    view->SetMouseMode(mode);
    const QRect page(0, 0, view->SurfaceWidth(), view->SurfaceHeight());
    std::vector<TInternalGraphicControl*> controls;
    view->ControlsIn(page, TControlLayer::Objects, controls);
    std::vector<TObjectItem*> items;
    for (TInternalGraphicControl* control : controls) items.push_back(static_cast<TObjectItem*>(control));
    const TObjectPaintContext context{mode == TVectorsView::mmShowPath, true, static_cast<TColor>(settings.DirectionArrowColor)};
    const QSize size = view->viewport()->size();
    QImage atOnce(size, QImage::Format_ARGB32_Premultiplied);
    atOnce.fill(Qt::white);
    QImage stepByStep = atOnce.copy();
    TDrawingPainter painter;
    painter.Start(stepByStep, QPoint(0, 0), QRect(QPoint(0, 0), size), items, context);
    ASSERT_FALSE(painter.Run(TDrawingPainter::TClock::time_point::min()));
    for (int i = 0; i < 1000; ++i) huge->AppendVertex(200 + i % 7, 40 + i % 5);
    huge->RecalcBounds();
    int runs = 1;
    while (!painter.Run(TDrawingPainter::TClock::time_point::min())) ++runs;
    EXPECT_GT(runs, static_cast<int>(items.size()));
    painter.Start(atOnce, QPoint(0, 0), QRect(QPoint(0, 0), size), items, context);
    ASSERT_TRUE(painter.Run(TDrawingPainter::TClock::time_point::max()));
    EXPECT_EQ(stepByStep, atOnce);
  }
}

// How many points of a wide run are kept: every segment, join and end of the run is among theirs.
TEST(RepeatedLapsCut, KeepsOneLapAndTheEndOfTheLast) {
  const QPoint a(0, 0), b(9, 0), c(9, 9), d(0, 9), e(5, 5);
  const struct {
    const char* name;
    std::vector<QPoint> points;
    std::size_t kept;
  } cases[] = {
      {"square thrice, ends meet", {a, b, c, d, a, b, c, d, a, b, c, d, a}, 9},
      {"square ending mid-lap", {a, b, c, d, a, b, c, d, a, b, c}, 7},
      {"too short to gain", {a, b, c, d, a, b, c, d, a, b}, 10},
      {"back and forth", {a, b, a, b, a, b, a}, 5},
      {"the first return is no lap", {a, b, c, a, b, d, a, b, c, a, b, d, a, b, c, a, b, d, a}, 13},
      {"the same start, then another way", {a, b, c, a, b, e, d, a, b, c, d}, 11},
      {"no lap", {a, b, c, d, e}, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(RepeatedLapsCut(c.points.data(), c.points.size()), c.kept) << c.name;
}

// Which parts of a wide run (10 pixels) are stroked for the area 100..149 x 100..149: the segments
// within half the width and two pixels of it, and a part through the end of a run whose ends meet
// going on into the part from its start.
TEST(WideRunParts, KeepsTheSegmentsNearTheAreaAndTheJoinOfEndsThatMeet) {
  const QRect area(100, 100, 50, 50);
  const struct {
    const char* name;
    std::vector<QPoint> run;
    bool parted;
    std::vector<QPoint> points;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"across twice",
       {{0, 125}, {50, 125}, {120, 125}, {200, 125}, {260, 125}, {260, 40}, {125, 40}, {125, 110}, {125, 300}},
       true,
       {{50, 125}, {120, 125}, {200, 125}, {125, 40}, {125, 110}, {125, 300}},
       {0, 3}},
      {"ends meet in the area",
       {{120, 120}, {300, 120}, {300, 300}, {0, 300}, {0, 120}, {120, 120}},
       true,
       {{0, 120}, {120, 120}, {300, 120}},
       {0}},
      {"ends meet far away", {{0, 0}, {120, 120}, {300, 0}, {0, 0}}, true, {{0, 0}, {120, 120}, {300, 0}}, {0}},
      {"all of it near", {{100, 100}, {140, 140}, {100, 140}}, false, {}, {}},
      {"just beyond half the width and two pixels", {{92, 0}, {92, 300}}, true, {}, {}},
      {"just within", {{93, 0}, {93, 300}}, false, {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<QPoint> points{{1, 1}};
    std::vector<uint32_t> starts{7};
    EXPECT_EQ(WideRunParts(c.run.data(), c.run.size(), 10, area, points, starts), c.parted) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
    EXPECT_EQ(starts, c.starts) << c.name;
  }
}

TEST(PixelOf, RoundsHalvesToTheEvenNeighbourAndClampsStrayValues) {
  const struct {
    double x;
    int pixel;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999999, 2}, {2.5000001, 3},
               {-7.75, -8}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {std::nan(""), -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(PixelOf(c.x, 0, 1, QPoint()).x(), c.pixel) << c.x;
  EXPECT_EQ(PixelOf(10.25, 3.75, 2, QPoint(5, 1)), QPoint(15, 7));  // 20.5 to 20, 7.5 to 8
}

}  // namespace
}  // namespace strovex
