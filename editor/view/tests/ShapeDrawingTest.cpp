// Drawing with the rubber band: the shapes it makes and the refusals.
#include "editor/view/Selecter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::ViewFixture;

// Fixture that draws one shape per call with the rubber band and reads back the vertices of the
// polyline it produced.
class Shapes : public ViewFixture {
 protected:
  // The zoom band only works in the zoom mouse mode, so dsZoom selects mmZoom and every other
  // shape selects mmDraw. Press, move and release all carry the same modifiers.
  void Draw(uint8_t shape, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    view->SetMouseMode(shape == TVectorsView::dsZoom ? TVectorsView::mmZoom : TVectorsView::mmDraw);
    view->SetDrawShape(shape);
    Drag(from, to, modifiers);
  }
  std::vector<TRealPoint> Points(int index) {
    std::vector<TRealPoint> points;
    // A drill or any other non-polyline casts to null, and then the loop never runs, so the result
    // is an empty vector.
    auto* line = dynamic_cast<TGrPolyLine*>(document->Objects(index));
    for (int i = 0; line && i < line->VertexCount(); ++i) points.push_back({line->Vertex(i)->X, line->Vertex(i)->Y});
    return points;
  }
  // Converting to pairs lets EXPECT_EQ compare the vertices against literal vectors and print both
  // sides when they differ.
  static std::vector<std::pair<double, double>> Pairs(const std::vector<TRealPoint>& points) {
    std::vector<std::pair<double, double>> pairs;
    for (const TRealPoint& p : points) pairs.emplace_back(p.X, p.Y);
    return pairs;
  }
};

// Each draw appends one object, so the last object is the one just drawn. Each successful shape
// hands the view back to the arrow mode through the host, which is why arrowModes reaches 3.
TEST_F(Shapes, ShapesAndTheirVertices) {
  using P = std::vector<std::pair<double, double>>;
  const struct {
    uint8_t shape;
    QPoint from, to;
    P vertices;
  } cases[] = {
      {TVectorsView::dsRectangle, {10, 20}, {110, 70}, P{{10, 20}, {110, 20}, {110, 70}, {10, 70}, {10, 20}}},
      {TVectorsView::dsTriangle, {0, 100}, {100, 0}, P{{0, 0}, {50, 100}, {100, 0}, {0, 0}}},  // the apex at the start's Y
      {TVectorsView::dsLine, {30, 40}, {30, 90}, P{{30, 40}, {30, 90}}},
  };
  for (const auto& c : cases) {
    Draw(c.shape, c.from, c.to);
    EXPECT_EQ(Pairs(Points(document->Count() - 1)), c.vertices) << int(c.shape);
    EXPECT_EQ(view->MouseMode(), TVectorsView::mmArrow);
  }
  EXPECT_EQ(host.arrowModes, 3);
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(Shapes, AnEllipseSteppedAlongItsShorterAxis) {
  Draw(TVectorsView::dsEllipse, {100, 100}, {0, 0});  // corners in any order
  // The drag from (100, 100) to (0, 0) gives a circle that starts at its left extreme (0, 50),
  // reaches the right extreme (100, 50) at index 50 and comes back to its start.
  const std::vector<TRealPoint> circle = Points(0);
  ASSERT_EQ(circle.size(), 101u);  // 51 below, 50 back above: the turning point is not doubled
  EXPECT_EQ(Pairs({circle.front(), circle[50], circle.back()}), (std::vector<std::pair<double, double>>{{0, 50}, {100, 50}, {0, 50}}));

  // 1000 x 1000 points: a step of 7 ends the run at 494; a vertical segment closes the far end.
  const std::vector<TRealPoint> large = EllipseVertices(0, 0, 1000, 1000);
  // There are 143 vertices on each side. The last vertex of the first run and the first of the
  // return run share X 994, and a front equal to the back closes the outline.
  ASSERT_EQ(large.size(), 286u);
  EXPECT_EQ(large[142].X, 994);
  EXPECT_EQ(large[143].X, 994);
  EXPECT_NE(large[142].Y, large[143].Y);
  EXPECT_EQ(large.front().X, large.back().X);
  EXPECT_EQ(large.front().Y, large.back().Y);

  // A flat ellipse steps along Y, from its top.
  const std::vector<TRealPoint> flat = EllipseVertices(0, 0, 100, 40);
  // Y is the shorter axis here (40 against 100), so the outline starts at the top centre, (50, 0).
  EXPECT_EQ(Pairs({flat.front()}), (std::vector<std::pair<double, double>>{{50, 0}}));
}

// At zoom 4 the ellipse is refused with one beep and adds no object. A zero-width box also gives
// no vertices at all when EllipseVertices is called directly.
TEST_F(Shapes, AnEllipseTooThinForAPointMakesNothing) {
  document->SetZoom(4);
  Draw(TVectorsView::dsEllipse, {40, 40}, {42, 120});  // half a point wide
  EXPECT_EQ(document->Count(), 0);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(EllipseVertices(0, 0, 0, 10).empty());
}

// At zoom 2 the release at surface (40, 60) lands on document point (20, 30). The tool number
// comes from host.currentTool through AssignCurrentTool, and the new drill ends up selected.
TEST_F(Shapes, ADrillIsMadeWhereTheButtonIsReleasedWithTheCurrentTool) {
  document->SetZoom(2);
  host.currentTool = 3;
  Draw(TVectorsView::dsDrill, {40, 60}, {40, 60});
  ASSERT_EQ(document->Count(), 1);
  auto* drill = dynamic_cast<TGrDrill*>(document->Objects(0));
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(drill->X, 20);
  EXPECT_EQ(drill->Y, 30);
  EXPECT_EQ(drill->ToolNumber, 3);
  EXPECT_TRUE(document->Selects.Contains(drill));
  EXPECT_EQ(view->MouseMode(), TVectorsView::mmArrow);
}

// A rectangle with no width is refused and the draw mode stays on. A zero-length line also beeps,
// but it still ends the mode.
TEST_F(Shapes, AClickWithoutExtentBeeps) {
  Draw(TVectorsView::dsRectangle, {50, 50}, {50, 90});
  EXPECT_EQ(document->Count(), 0);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(view->MouseMode(), TVectorsView::mmDraw);  // refused: the mode stays

  Draw(TVectorsView::dsLine, {50, 50}, {50, 50});
  EXPECT_EQ(document->Count(), 0);
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(view->MouseMode(), TVectorsView::mmArrow);  // a click in the line shape ends the mode
}

// Without Shift the new object replaces the old selection: one selected object, the one at index
// 1. With Shift it is added, giving two.
TEST_F(Shapes, ADrawnObjectIsSelectedAloneOrWithShiftAdded) {
  TGrPolyLine* old = Line({{300, 200}, {350, 250}});
  view->Selects().AddObject(old, false);
  Draw(TVectorsView::dsLine, {10, 10}, {60, 60});
  EXPECT_EQ(document->Selects.Count(), 1);
  EXPECT_EQ(document->Selects.Last(), document->Objects(1));
  Draw(TVectorsView::dsLine, {10, 100}, {60, 160}, Qt::ShiftModifier);
  EXPECT_EQ(document->Selects.Count(), 2);
}

// Edit mode is still on after the draw and moves from the old object to the new one. UpdateLock is
// back at 0 afterwards.
TEST_F(Shapes, DrawingInEditModeLeavesItAndComesBackOnTheNewObject) {
  TGrPolyLine* old = Line({{300, 200}, {350, 250}});
  view->Selects().AddObject(old, false);
  document->SetEditMode(true);
  Draw(TVectorsView::dsRectangle, {10, 20}, {110, 70});
  EXPECT_TRUE(document->EditMode);
  EXPECT_FALSE(old->IsEditing());
  EXPECT_TRUE(document->Objects(1)->IsEditing());
  EXPECT_EQ(document->UpdateLock, 0);
}

// A band of 100 x 50 points in 400 x 300 pixels gives min(4, 6) × 0.85 = 3.4. Zooming adds no
// object.
TEST_F(Shapes, TheZoomBandZoomsToItsRectangle) {
  Draw(TVectorsView::dsZoom, {20, 10}, {120, 60});
  EXPECT_DOUBLE_EQ(document->Zoom, 3.4);
  EXPECT_EQ(document->Count(), 0);
  EXPECT_EQ(document->UpdateLock, 0);
  EXPECT_EQ(view->MouseMode(), TVectorsView::mmArrow);
}

}  // namespace
}  // namespace strovex
