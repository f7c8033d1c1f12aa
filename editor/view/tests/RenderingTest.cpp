// What the surface and the rulers put on the screen, checked at the pixels that matter.
#include "editor/view/EditFrame.h"
#include "editor/view/RealVertex.h"
#include "editor/view/Ruler.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::Differences;
using test_support::ViewFixture;

const QRgb White = qRgb(255, 255, 255), Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0),
           GridColour = qRgb(0x80, 0x80, 0xC0);

class Rendering : public ViewFixture {
 protected:
  Rendering() {
    view->SetGridVisible(false);
    document->SetPageHeight(250);
  }
  // The pixel at a surface point (the view is not scrolled in these tests).
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }
  static int CountInColumn(const QImage& image, int x, int y0, int y1, QRgb colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += image.pixel(x, y) == colour;
    return n;
  }
  static int CountInRow(const QImage& image, int y, int x0, int x1, QRgb colour) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  // The share of points along a segment that have the colour on or next to them.
  static double ShareAlong(const QImage& image, QPoint a, QPoint b, QRgb colour) {
    int hits = 0;
    const int steps = 100;
    for (int s = 0; s <= steps; ++s) {
      const int x = a.x() + (b.x() - a.x()) * s / steps, y = a.y() + (b.y() - a.y()) * s / steps;
      bool found = false;
      for (int dx = -1; dx <= 1 && !found; ++dx)
        for (int dy = -1; dy <= 1 && !found; ++dy) found = image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour;
      hits += found;
    }
    return hits / double(steps + 1);
  }
};

TEST_F(Rendering, ACutSegmentInItsColourAndWidthATravelSegmentDottedBlue) {
  Line({{50, 100}, {250, 100}}, 0.25, 0x0000FF);  // red, 10 pixels wide at 40 points per mm
  TGrPolyLine* travel = Line({{50, 200}, {250, 200}});
  travel->Vertex(0)->PenDown = false;
  travel->Vertex(1)->PenDown = false;
  view->SetLineSkeleton(false);
  const QImage image = Grab();
  EXPECT_EQ(At(image, 150, 100), Red);
  EXPECT_EQ(CountInColumn(image, 150, 80, 120, Red), 10);
  EXPECT_EQ(At(image, 150, 90), White);
  // Three blue pixels, three gaps, on one row only; the end point stays undrawn.
  EXPECT_EQ(CountInRow(image, 200, 50, 250, Blue), 101);
  EXPECT_EQ(At(image, 50, 200), Blue);
  EXPECT_EQ(At(image, 53, 200), White);
  EXPECT_EQ(At(image, 56, 200), Blue);
  EXPECT_EQ(CountInRow(image, 199, 50, 249, Blue) + CountInRow(image, 201, 50, 249, Blue), 0);
}

TEST_F(Rendering, TheLineSkeletonShowsInWideStrokes) {
  view->SetLineSkeleton(true);
  Line({{50, 100}, {250, 100}}, 0.25, 0x0000FF);
  QImage image = Grab();
  EXPECT_EQ(CountInRow(image, 100, 50, 249, White), 101);  // dotted white on black over the red
  EXPECT_EQ(CountInRow(image, 100, 50, 249, qRgb(0, 0, 0)), 99);
  view->SetLineSkeleton(false);
  image = Grab();
  EXPECT_EQ(CountInRow(image, 100, 50, 249, Red), 200);
}

TEST_F(Rendering, TheCrossHairRedThroughTheCursorWithoutRedrawingTheDrawing) {
  Line({{50, 100}, {250, 100}});
  Grab();
  const int renders = view->CacheRenders();
  Move({120, 80}, Qt::NoModifier, Qt::NoButton);
  Move({130, 90}, Qt::NoModifier, Qt::NoButton);
  const QImage image = Grab();
  EXPECT_EQ(view->CacheRenders(), renders);
  EXPECT_EQ(At(image, 130, 10), Red);
  EXPECT_EQ(At(image, 130, 240), Red);
  EXPECT_EQ(At(image, 300, 90), Red);
  EXPECT_EQ(At(image, 120, 10), White);  // the old lines are gone
  EXPECT_EQ(At(image, 300, 80), White);

  settings.ShowCrossHairs = false;
  view->RepaintView();
  EXPECT_EQ(At(Grab(), 130, 10), White);
}

TEST_F(Rendering, RepaintingTheCrossHairsStripsLeavesTheSameScreenAsARepaintOfAll) {
  view->SetGridVisible(true);
  TGrPolyLine* line = Line({{60, 40}, {300, 40}, {300, 220}}, 0.1, 0x0000FF);
  view->Selects().AddObject(line, false);
  QImage screen = Grab();
  view->viewport()->render(&screen);
  for (QPoint at : {QPoint(120, 41), QPoint(301, 100), QPoint(180, 140)}) {
    const QPoint from(view->CursorX, view->CursorY);
    Move(at, Qt::NoModifier, Qt::NoButton);
    QRegion strips;
    for (int x : {from.x(), at.x()}) strips += QRect(x - 1, 0, 2, 300);
    for (int y : {from.y(), at.y()}) strips += QRect(0, y - 1, 400, 2);
    strips &= QRect(0, 0, 400, 300);
    view->viewport()->render(&screen, strips.boundingRect().topLeft(), strips);  // the region stays in place
    const auto [count, where] = Differences(screen, Grab());
    EXPECT_EQ(count, 0) << at.x() << "," << at.y() << ": " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  }
}

TEST_F(Rendering, TheGridFromThePageBottomEveryHalfCell) {
  view->SetGridVisible(true);
  const QImage image = Grab();
  // Zoom 1: a 50-point step, lines every 25 pixels up from the bottom edge at 250.
  for (int y : {249 - 25, 249 - 50, 249 - 225}) EXPECT_GT(CountInRow(image, y, 0, 399, GridColour), 100) << y;
  EXPECT_EQ(CountInRow(image, 249 - 30, 30, 40, GridColour), 0);
  for (int x : {24, 49, 74}) EXPECT_GT(CountInColumn(image, x, 0, 249, GridColour), 60) << x;
  view->SetGridVisible(false);
  EXPECT_EQ(CountInRow(Grab(), 224, 0, 399, GridColour), 0);
}

// Pixel for pixel, with the dotted grid; the dotted centre lines of sloping strokes may shift their
// dots by a pixel where a strip meets the moved picture, so the skeleton is off here.
TEST_F(Rendering, ScrollingMovesThePictureAndDrawsOnlyWhatComesIntoView) {
  view->SetGridVisible(true);
  view->SetLineSkeleton(false);
  settings.ShowCrossHairs = false;
  for (int i = 0; i < 40; ++i) Line({{10.0 + i * 23, 20}, {300.0 - i * 5, 240.0 + i * 7}}, 0.1 + i * 0.01, 0x203040u * static_cast<unsigned>(i));
  Drill(150, 150, 0.5);
  document->SetZoom(2);
  Grab();
  for (QPoint to : {QPoint(37, 23), QPoint(20, 60), QPoint(300, 10), QPoint(290, 400)}) {
    view->SetScrollPosition(Qt::Horizontal, to.x());
    view->SetScrollPosition(Qt::Vertical, to.y());
    const QImage moved = Grab();
    view->RepaintView();
    const auto [count, where] = Differences(moved, Grab());
    EXPECT_EQ(count, 0) << to.x() << "," << to.y() << ": " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  }
}

TEST_F(Rendering, AWindowZoomOfZeroGivesNoGridAndBlankRulers) {
  view->SetGridVisible(true);
  host.windowZoom = 0;
  view->RepaintView();
  EXPECT_EQ(CountInRow(Grab(), 224, 0, 399, GridColour), 0);
  TRuler ruler;
  ruler.resize(400, 20);
  ruler.SetView(view.get());
  const QImage image = ruler.grab().toImage();
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_GT(qGray(image.pixel(x, y)), 150) << x << "," << y;
}

TEST_F(Rendering, ThePathDisplayRunsFromTheOriginThroughTheObjectsAndBack) {
  view->SetMouseMode(TVectorsView::mmShowPath);
  EXPECT_EQ(CountInColumn(Grab(), 100, 0, 249, Blue), 0);  // an empty document shows nothing
  Line({{200, 100}, {300, 100}});
  const QImage image = Grab();
  EXPECT_GT(ShareAlong(image, {0, 250}, {195, 104}, Blue), 0.6);  // dashed, to the first point
  EXPECT_GT(ShareAlong(image, {300, 100}, {5, 247}, Blue), 0.5);  // dash-dot-dot, back home
  // The segment's own direction arrow in DirectionArrowColor (red) at its end, above and below.
  EXPECT_GT(CountInColumn(image, 297, 96, 99, Red), 0);
  EXPECT_GT(CountInColumn(image, 297, 101, 104, Red), 0);
  EXPECT_EQ(CountInColumn(image, 310, 90, 110, Red), 0);
}

TEST_F(Rendering, AnObjectWithoutPointsIsPassedOverByThePathWithABeep) {
  Line({{200, 100}, {300, 100}});
  document->AppendPolyLine();
  Line({{300, 200}, {350, 200}});
  view->SetMouseMode(TVectorsView::mmShowPath);
  const QImage image = Grab();
  EXPECT_EQ(host.beeps, 1);
  EXPECT_GT(ShareAlong(image, {300, 100}, {300, 195}, Blue), 0.6);  // from the last point that exists
}

TEST_F(Rendering, TheSelectionFrameAndTheHandles) {
  TGrPolyLine* line = Line({{100, 100}, {200, 100}, {200, 200}});
  view->Selects().AddObject(line, false);
  QImage image = Grab();
  // Dotted blue around the line: the frame runs from (99, 99) to (200, 200).
  EXPECT_GT(CountInRow(image, 99, 99, 200, Blue), 40);
  EXPECT_GT(CountInColumn(image, 200, 99, 200, Blue), 40);
  EXPECT_EQ(At(image, 150, 150), Blue);  // the centre mark
  EXPECT_EQ(At(image, 203, 203), Green);  // the stretch handle

  line->Vertex(0)->PenDown = false;
  line->Vertex(1)->PenDown = false;
  document->SetEditMode(true);
  view->Edits().HandleOf(line->Vertex(0))->SetSelected(true);
  image = Grab();
  // A handle covers its vertex's pixel P from P - 2 to P + 3: a black border around the fill.
  EXPECT_EQ(At(image, 200, 100), Blue);  // a pen-up vertex
  EXPECT_EQ(At(image, 202, 102), Blue);
  EXPECT_EQ(At(image, 198, 98), qRgb(0, 0, 0));
  EXPECT_EQ(At(image, 200, 200), Green);  // a pen-down vertex: clVertex
  EXPECT_EQ(At(image, 100, 100), Red);    // the selected handle: clVertexSelect inside a black ring
  EXPECT_EQ(At(image, 99, 99), qRgb(0, 0, 0));
  EXPECT_EQ(At(image, 150, 150), White);  // the selection frame is hidden in edit mode
}

TEST_F(Rendering, RulerLabelsTicksAndCursorLine) {
  QWidget panel;
  panel.resize(420, 320);
  TRuler horizontal(&panel), vertical(&panel);
  vertical.SetVertical(true);
  horizontal.setGeometry(0, 0, 420, 20);
  vertical.setGeometry(0, 20, 20, 300);
  horizontal.SetView(view.get());
  vertical.SetView(view.get());
  auto dark = [](const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
  };
  QImage top = horizontal.grab().toImage();
  // Labels 0, 50, 100 under long ticks at the page's left edge (20) and every 50 pixels.
  for (int x : {20, 70, 120}) {
    EXPECT_GT(dark(top, QRect(x - 8, 9, 17, 11)), 3) << x;
    EXPECT_EQ(qGray(top.pixel(x, 7)), 0) << x;
  }
  EXPECT_EQ(dark(top, QRect(40, 9, 10, 11)), 0);
  EXPECT_EQ(qGray(top.pixel(45, 4)), 0);  // a tick at every 25 pixels ...
  EXPECT_GT(qGray(top.pixel(45, 6)), 200);
  EXPECT_EQ(qGray(top.pixel(30, 2)), 0);  // ... and a short one at every 5
  EXPECT_GT(qGray(top.pixel(30, 4)), 200);
  EXPECT_EQ(dark(top, QRect(0, 9, 12, 11)), 0);  // nothing in the corner above the vertical ruler

  // The vertical ruler counts upward from the page's bottom edge (250 pixels down).
  const QImage left = vertical.grab().toImage();
  EXPECT_GT(dark(left, QRect(9, 244, 11, 13)), 3);
  EXPECT_EQ(qGray(left.pixel(7, 250)), 0);
  EXPECT_EQ(qGray(left.pixel(7, 200)), 0);

  // In millimetres (40 points per mm) the first label reads 1.25: wider than "50".
  settings.RullerInMM = true;
  top = horizontal.grab().toImage();
  // Ink beyond the width "50" would take, within the width "1.25" takes, centred on the tick at 70:
  // measured with the ruler's own font, so the check holds whatever fonts the machine has.
  const QFontMetrics metrics(horizontal.font());
  const int half50 = metrics.horizontalAdvance("50") / 2 + 1, half125 = metrics.horizontalAdvance("1.25") / 2;
  ASSERT_GT(half125, half50);
  EXPECT_GT(dark(top, QRect(70 - half125, 9, half125 - half50, 11)) + dark(top, QRect(70 + half50, 9, half125 - half50, 11)), 0);

  // Exactly one cursor line after two moves.
  horizontal.DrawCursorLine(110);
  horizontal.DrawCursorLine(130);
  top = horizontal.grab().toImage();
  auto bluish = [&](int x) {
    int n = 0;
    for (int y = 0; y < 20; ++y) n += qBlue(top.pixel(x, y)) > qRed(top.pixel(x, y)) + 100;
    return n;
  };
  EXPECT_EQ(bluish(130), 0);
  EXPECT_GT(bluish(150), 5);
  EXPECT_EQ(horizontal.CursorLinePos(), 130);
}

// On a large page the labels are long ("1.2000E+05"): written along the vertical ruler they keep
// apart, each run of inked rows no longer than the widest label.
TEST_F(Rendering, TheLabelsOfALargePageDoNotRunIntoEachOther) {
  document->SetPageWidth(200000);
  document->SetPageHeight(150000);
  host.windowZoom = 0.0025;  // divisions of 20,000 points, 50 pixels apart
  QWidget panel;
  panel.resize(20, 440);
  TRuler vertical(&panel);
  vertical.SetVertical(true);
  vertical.setGeometry(0, 0, 20, 440);
  vertical.SetView(view.get());
  const QImage image = vertical.grab().toImage();
  const QFontMetrics metrics(vertical.font());
  const int widest = metrics.horizontalAdvance("1.5000E+05");
  // A label is a run of inked rows with gaps of at most two blank rows (between its letters).
  int start = -1, end = -1, longest = 0, labels = 0;
  for (int y = 0; y <= image.height(); ++y) {
    bool inked = false;
    for (int x = 9; x < 20 && y < image.height(); ++x) inked = inked || qGray(image.pixel(x, y)) < 100;
    if (inked && (start < 0 || y - end > 3)) {
      if (start >= 0) longest = std::max(longest, end - start + 1);
      start = y;
      ++labels;
    }
    if (inked) end = y;
  }
  longest = std::max(longest, end - start + 1);
  EXPECT_GE(labels, 2);
  EXPECT_LE(longest, widest + 1) << widest;
}

}  // namespace
}  // namespace strovex
