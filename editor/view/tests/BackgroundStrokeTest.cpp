// Strokes of millions of points: drawn in pieces that come out as the plain stroke within a pixel where
// they meet, pieces that would change nothing passed over, and the stroke's thread under the view's
// hand: a given-up stroke ends and frees what it held, one stroke per view at a time, and a closed
// view leaves none running.
#include <QApplication>
#include <QPainter>

#include <atomic>
#include <climits>
#include <random>
#include <thread>

#include "editor/view/BackgroundStroke.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/WinGraphics.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::BeyondOnePixel;
using test_support::ViewFixture;

// A random walk of steps of up to `step` pixels in a square of `side` pixels.
std::vector<QPoint> Walk(std::size_t count, int step, int side, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> move(-step, step);
  std::vector<QPoint> points{{side / 2, side / 2}};
  while (points.size() < count)
    points.push_back({std::clamp(points.back().x() + move(random), 0, side - 1), std::clamp(points.back().y() + move(random), 0, side - 1)});
  return points;
}

// Rows going right and back up a square at (10, 10) and then down it again, each a zigzag of a
// pixel's height: the second pass lies wholly over what the first painted.
std::vector<QPoint> DenseRows(int side) {
  std::vector<QPoint> points;
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < side; ++r) {
      const int row = pass == 0 ? r : side - 1 - r;
      for (int i = 0; i < side; ++i) {
        const int x = (pass * side + r) % 2 == 0 ? i : side - 1 - i;
        points.push_back({10 + x, 10 + row + x % 2});
      }
    }
  return points;
}

QImage Blank(QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  return picture;
}

// The polyline stroked by StrokeInPieces, looking at the picture to pass over pieces or not.
QImage InPieces(const std::vector<QPoint>& points, const QPen& pen, QSize size, QRect clip, bool look, TPieceTarget* result = nullptr) {
  QImage picture = Blank(size);
  QPainter painter(&picture);
  painter.setClipRect(clip);
  TPieceTarget target{&picture, QPoint(0, 0), clip};
  target.PassOver = look;
  EXPECT_TRUE(StrokeInPieces(painter, pen, points.data(), points.size(), target));
  painter.end();
  if (result) *result = target;
  return picture;
}

QImage Plain(const std::vector<QPoint>& points, const QPen& pen, QSize size, QRect clip) {
  QImage picture = Blank(size);
  QPainter painter(&picture);
  painter.setClipRect(clip);
  painter.setPen(pen);
  painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  return picture;
}

TEST(StrokeInPieces, IsThePlainStrokeWithinAPixelWherePiecesMeet) {
  test_support::App();
  struct TCase {
    const char* name;
    std::vector<QPoint> points;
    QPen pen;
    QRect clip;
  };
  const QSize size(300, 300);
  const TCase cases[] = {
      {"wide walk", Walk(20000, 6, 280, 3), WinPen(0x008000, 9), QRect(0, 0, 300, 300)},
      {"wide walk, clipped", Walk(20000, 6, 280, 4), WinPen(0x0000C0, 14), QRect(40, 70, 150, 90)},
      {"thin walk", Walk(20000, 3, 280, 5), WinPen(0xC000C0, 1), QRect(0, 0, 300, 300)},
      {"dense rows", DenseRows(120), WinPen(0x804000, 5), QRect(0, 0, 300, 300)},
      {"long segments", Walk(3000, 140, 290, 6), WinPen(0x000080, 21), QRect(0, 0, 300, 300)},
  };
  for (const TCase& c : cases) {
    TPieceTarget target;
    const QImage pieces = InPieces(c.points, c.pen, size, c.clip, true, &target);
    EXPECT_GT(target.PiecesDrawn, 2) << c.name;
    const QImage plain = Plain(c.points, c.pen, size, c.clip);
    const auto [count, where] = BeyondOnePixel(pieces, plain);
    EXPECT_EQ(count, 0) << c.name << ": at " << where.x() << "," << where.y() << " " << qAlpha(pieces.pixel(where.topLeft())) << " "
                        << std::hex << pieces.pixel(where.topLeft()) << " " << plain.pixel(where.topLeft());
  }
}

TEST(StrokeInPieces, PassesOverPiecesThatChangeNoPixel) {
  test_support::App();
  const QSize size(270, 270);
  const QRect clip(0, 0, 270, 270);
  const QPen pen = WinPen(0x804000, 10);
  const std::vector<QPoint> rows = DenseRows(240);
  TPieceTarget looked, drawnAll;
  const QImage passed = InPieces(rows, pen, size, clip, true, &looked);
  const QImage all = InPieces(rows, pen, size, clip, false, &drawnAll);
  // Passing over a piece changes nothing at all.
  EXPECT_EQ(passed, all);
  EXPECT_EQ(drawnAll.PiecesPassed, 0);
  // The second pass over the square is passed over but for its pieces at the square's edges.
  EXPECT_GT(looked.PiecesPassed, drawnAll.PiecesDrawn / 8);
  EXPECT_EQ(looked.PiecesDrawn + looked.PiecesPassed, drawnAll.PiecesDrawn);
  // A piece far from the clip is passed over without looking.
  TPieceTarget away;
  InPieces(rows, pen, size, QRect(262, 262, 8, 8), false, &away);
  EXPECT_GT(away.PiecesPassed, 0);
  // A piece over pixels of another colour is drawn.
  QImage other = Blank(size);
  {
    QPainter painter(&other);
    painter.setPen(WinPen(0x0000FF, 10));
    painter.drawPolyline(rows.data(), static_cast<int>(rows.size()));
    TPieceTarget target{&other, QPoint(0, 0), clip};
    ASSERT_TRUE(StrokeInPieces(painter, pen, rows.data(), rows.size(), target));
    EXPECT_GT(target.PiecesDrawn, 0);
  }
  EXPECT_EQ(other, all);
}

// Points at the ends of the int range (what a stray coordinate becomes) colour only the clip, where
// the segments to them pass.
TEST(StrokeInPieces, StrayPointsAtTheEndsOfTheIntRangeStayInTheClip) {
  test_support::App();
  const std::vector<QPoint> points{{10, 10}, {INT_MAX, INT_MAX}, {INT_MIN, 40}, {60, 40}, {INT_MIN, INT_MIN}};
  const QRect clip(0, 0, 80, 80);
  TPieceTarget target;
  const QImage pieces = InPieces(points, WinPen(0x008000, 9), QSize(100, 100), clip, true, &target);
  EXPECT_GT(target.PiecesDrawn, 0);
  int outside = 0, inside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) (clip.contains(x, y) ? inside : outside) += pieces.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);
}

// A stroke that goes on until it is given up, and how it ended.
struct TEndless {
  std::atomic<bool> started{false};
  std::atomic<bool> gaveUp{false};
  TBackgroundStroke::TDraw Draw(std::shared_ptr<std::vector<char>> held) {
    return [this, held](QPainter&, TPieceTarget& target) {
      started = true;
      while (!target.GivenUp->load()) std::this_thread::yield();
      gaveUp = true;
    };
  }
};

TEST(BackgroundStroke, AGivenUpStrokeEndsAndFreesWhatItHeldAndOnlyOneDrawsAtATime) {
  test_support::App();
  ASSERT_EQ(TBackgroundStroke::StrokesHeld(), 0);
  TBackgroundStroke stroke;
  TEndless strokes[12];
  std::weak_ptr<std::vector<char>> held[12];
  for (int i = 0; i < 12; ++i) {
    auto memory = std::make_shared<std::vector<char>>(1 << 20);
    held[i] = memory;
    stroke.Start(QSize(100, 100), QPoint(0, 0), QRect(0, 0, 100, 100), QPoint(0, 0), strokes[i].Draw(std::move(memory)));
    if (i % 2 == 0)
      while (!strokes[i].started) std::this_thread::yield();
    // The one drawn now, and at most the one given up before it, still ending.
    EXPECT_LE(TBackgroundStroke::StrokesDrawing(), 1) << i;
    EXPECT_LE(TBackgroundStroke::StrokesHeld(), 2) << i;
  }
  while (!strokes[11].started) std::this_thread::yield();
  // Every stroke before the last was given up: started ones ended by themselves, the others never ran,
  // and none holds its memory.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(strokes[i].started.load(), strokes[i].gaveUp.load()) << i;
    EXPECT_TRUE(held[i].expired()) << i;
  }
  EXPECT_EQ(TBackgroundStroke::StrokesDrawing(), 1);
  stroke.Finish();
  EXPECT_TRUE(stroke.Wait(TBackgroundStroke::TClock::time_point::max()));
  // The worker lets go of the last as it ends: the stroke destroyed below waits for it.
  while (!strokes[11].gaveUp) std::this_thread::yield();
}

TEST(BackgroundStroke, DestroyedMidStrokeItGivesTheStrokeUpAndLeavesNoThread) {
  test_support::App();
  TEndless endless;
  auto memory = std::make_shared<std::vector<char>>(1 << 20);
  std::weak_ptr<std::vector<char>> held = memory;
  {
    TBackgroundStroke stroke;
    stroke.Start(QSize(100, 100), QPoint(0, 0), QRect(0, 0, 100, 100), QPoint(0, 0), endless.Draw(std::move(memory)));
    while (!endless.started) std::this_thread::yield();
  }
  EXPECT_TRUE(endless.gaveUp);
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(TBackgroundStroke::StrokesHeld(), 0);
  EXPECT_EQ(TBackgroundStroke::StrokesDrawing(), 0);
}

// A view with a polyline of 2,000,000 vertices with a wide tool: its stroke goes to the stroke's thread.
class HugeStroke : public ViewFixture {
 protected:
  HugeStroke() {
    TGrPolyLine* line = document->AppendPolyLine();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-3, 3);
    double x = 200, y = 150;
    for (int i = 0; i < 2000000; ++i) {
      x = std::clamp(x + step(random), 5.0, 395.0);
      y = std::clamp(y + step(random), 5.0, 295.0);
      line->AppendVertex(x, y);
    }
    line->ToolDiameter = 0.3;
    line->RecalcBounds();
  }
  // Runs the event loop until the view has handed its stroke to the stroke's thread.
  bool UntilStroking() {
    view->RepaintView();
    for (int turn = 0; turn < 100000 && view->DrawingPending(); ++turn) {
      QApplication::processEvents();
      if (TBackgroundStroke::StrokesHeld() > 0) return true;
    }
    return false;
  }
};

TEST_F(HugeStroke, ZoomedOrScrolledMidStrokeTheViewHoldsOneStrokeAtATime) {
  ASSERT_TRUE(UntilStroking());
  for (const double zoom : {1.5, 0.7, 1.2, 1.0}) {
    document->SetZoom(zoom);
    view->SetScrollPosition(Qt::Horizontal, 20);
    ASSERT_TRUE(UntilStroking()) << zoom;
    EXPECT_LE(TBackgroundStroke::StrokesDrawing(), 1) << zoom;
    EXPECT_LE(TBackgroundStroke::StrokesHeld(), 2) << zoom;
  }
  Settle();
  EXPECT_FALSE(view->DrawingPending());
}

TEST_F(HugeStroke, ClosedMidStrokeTheViewLeavesNoStrokeRunning) {
  ASSERT_TRUE(UntilStroking());
  document.reset();
  view.reset();
  EXPECT_EQ(TBackgroundStroke::StrokesHeld(), 0);
  EXPECT_EQ(TBackgroundStroke::StrokesDrawing(), 0);
}

}  // namespace
}  // namespace strovex
