#include <gtest/gtest.h>

#include "editor/model/PolyLines.h"
#include "editor/view/ObjectHitTest.h"

namespace strovex {
namespace {

// Zoom 1, 40 points per mm: a 0.1 mm tool is 4 pixels wide, so T = 2 + 4 = 6 and vertices are near
// within 6 pixels; with thin, T = round(0.5) + 4 = 4.
class HitTest : public ::testing::Test {
 protected:
  TGrPolyLine* Line(std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = doc.AppendPolyLine();
    for (const TRealPoint& p : points) line->AppendVertex(p.X, p.Y);
    return line;
  }
  TEditorSettings settings;
  TPolyLines doc{settings};
};

TEST_F(HitTest, SegmentTable) {
  TGrPolyLine* horizontal = Line({{0, 100}, {100, 100}, {100, 0}});
  TGrPolyLine* vertical = Line({{100, 0}, {100, 100}, {108, 0}});
  TGrPolyLine* single = Line({{50, 50}});
  const struct {
    const char* name;
    TGrPolyLine* line;
    QPoint probe;
    uint8_t kind;
    int segment;
  } cases[] = {
      {"on a horizontal segment", horizontal, {50, 104}, hkSegment, 1},
      {"beside a horizontal segment ends the search", horizontal, {50, 107}, hkNothing, 1},
      {"near an end of a horizontal segment", horizontal, {3, 107}, hkVertex, 1},
      {"outside every widened box", horizontal, {50, 130}, hkNothing, 0},
      {"on a vertical segment", vertical, {103, 50}, hkSegment, 1},
      {"near an end of a vertical segment", vertical, {98, 97}, hkVertex, 1},
      {"beside a vertical segment goes on to the next", vertical, {107, 50}, hkSegment, 2},
      {"one vertex never answers", single, {50, 50}, hkNothing, 0},
  };
  for (const auto& c : cases) {
    const THitAnswer answer = HitTestSegments(*c.line, false, c.probe.x(), c.probe.y(), QPoint(0, 0));
    EXPECT_EQ(answer.Kind, c.kind) << c.name;
    if (c.kind != hkNothing) {
      EXPECT_EQ(answer.Segment, c.segment) << c.name;
    }
  }
}

TEST_F(HitTest, ThinFindsTheNearestSegmentTheOtherTheFirst) {
  TGrPolyLine* line = Line({{0, 0}, {100, 10}, {0, 14}});
  const THitAnswer first = HitTestSegments(*line, false, 50, 9, QPoint(0, 0));
  EXPECT_EQ(first.Kind, hkSegment);
  EXPECT_EQ(first.Segment, 1);
  const THitAnswer nearest = HitTestSegments(*line, true, 50, 9, QPoint(0, 0));
  EXPECT_EQ(nearest.Kind, hkSegment);
  EXPECT_EQ(nearest.Segment, 2);
  // A vertex within half of cVertexRect ends the search at once.
  EXPECT_EQ(HitTestSegments(*line, true, 98, 10, QPoint(0, 0)).Kind, hkVertex);
  // The probe in document points, through the control's corner and the zoom.
  doc.SetZoom(2);
  const THitAnswer zoomed = HitTestSegments(*line, true, 100, 18, QPoint(10, 20));
  EXPECT_DOUBLE_EQ(zoomed.X, 55);
  EXPECT_DOUBLE_EQ(zoomed.Y, 19);
}

TEST_F(HitTest, DrillSquare) {
  TGrDrill* drill = doc.AddDrill();
  drill->X = 50;
  drill->Y = 60;
  drill->ToolDiameter = 0;
  drill->RecalcBounds();
  ASSERT_EQ(drill->Margin, 5);  // round(2.5) = 2 is not above 2: the half-width is the margin
  const QPoint origin(drill->Left, drill->Top);
  auto hit = [&](int x, int y) { return HitTestDrill(*drill, x - origin.x(), y - origin.y(), origin); };
  EXPECT_TRUE(hit(54, 60));
  EXPECT_TRUE(hit(46, 56));
  EXPECT_FALSE(hit(55, 60));
  EXPECT_FALSE(hit(50, 65));

  drill->ToolDiameter = 0.5;  // 20 points: margin 25, half-width 12
  drill->RecalcBounds();
  const QPoint wide(drill->Left, drill->Top);
  EXPECT_TRUE(HitTestDrill(*drill, 61 - wide.x(), 60 - wide.y(), wide));
  EXPECT_FALSE(HitTestDrill(*drill, 62 - wide.x(), 60 - wide.y(), wide));
}

}  // namespace
}  // namespace strovex
