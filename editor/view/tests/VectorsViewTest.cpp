// The surface's mouse modes, zooming and scrolling.
#include <QSignalSpy>
#include <QWheelEvent>

#include "editor/view/EditFrame.h"
#include "editor/view/Selecter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::ViewFixture;

// Default fixture: a 400 x 300 client area, a 1000 x 800 point page and zoom 1.
class Surface : public ViewFixture {};

// The zoom is min(400/100, 300/50) × 0.85 = 3.4, so the rectangle is 340 x 170 pixels. It is
// centred by scrolling its left edge (20 × 3.4 = 68) back by half the spare width. The negative
// vertical position is clamped to 0.
TEST_F(Surface, ZoomToRectCentresTheRectangleAtEightyFivePercent) {
  view->ZoomToRect(RealRect(20, 10, 120, 60));  // 100 x 50 points in 400 x 300 pixels
  EXPECT_DOUBLE_EQ(document->Zoom, 3.4);
  EXPECT_EQ(view->ScrollPosition(Qt::Horizontal), 38);  // 68 - |400 - 340| / 2
  EXPECT_EQ(view->ScrollPosition(Qt::Vertical), 0);     // 34 - 65 is before the start
  EXPECT_EQ(view->ScrollRange(Qt::Horizontal), 3410);

  view->ZoomToRect(RealRect(20, 10, 20, 60));  // no width: nothing
  EXPECT_DOUBLE_EQ(document->Zoom, 3.4);
}

// Without a selection ZoomToFit(false) leaves the zoom alone. For the page, height is the tighter
// direction (300/810 ≈ 0.370 against 400/1010 ≈ 0.396), giving about 0.352.
TEST_F(Surface, ZoomToFitThePageOrTheSelection) {
  view->ZoomToFit(false);  // no selection: nothing
  EXPECT_DOUBLE_EQ(document->Zoom, 1);
  view->ZoomToFit(true);
  EXPECT_DOUBLE_EQ(document->Zoom, 0.95 * std::min(300 / 810.0, 400 / 1010.0));
  EXPECT_EQ(view->ScrollPosition(Qt::Horizontal), 0);

  document->SetZoom(1);
  TGrPolyLine* line = Line({{100, 100}, {300, 200}});
  view->Selects().AddObject(line, false);
  view->ZoomToFit(false);
  // The frame is 202 x 102 pixels at zoom 1: the width is the tighter direction.
  EXPECT_DOUBLE_EQ(document->Zoom, 400 / 202.0 * 0.85);
}

// Pressing at (100, 100) and moving to (160, 130) with Ctrl ends the band at (160, 160). Moving to
// (40, 130) ends it at (130, 130). Without Ctrl the end follows the cursor exactly, and the
// release hides the band and adds the rectangle.
TEST_F(Surface, ACtrlDragMakesTheBandSquare) {
  view->SetMouseMode(TVectorsView::mmDraw);
  view->SetDrawShape(TVectorsView::dsRectangle);
  Press({100, 100});
  Move({160, 130}, Qt::ControlModifier);
  EXPECT_EQ(view->Selecter().EndX, 160);
  EXPECT_EQ(view->Selecter().EndY, 160);
  Move({40, 130}, Qt::ControlModifier);
  EXPECT_EQ(view->Selecter().EndX, 130);
  EXPECT_EQ(view->Selecter().EndY, 130);
  Move({40, 130});
  EXPECT_EQ(view->Selecter().EndX, 40);
  EXPECT_EQ(view->Selecter().EndY, 130);
  Release({40, 130});
  EXPECT_FALSE(view->Selecter().Visible());
  EXPECT_EQ(document->Count(), 1);
}

// With the view scrolled to 100, moving the cursor 30 pixels left scrolls to 130. This emits
// exactly one ScrollChanged, for the horizontal direction only.
TEST_F(Surface, PanningMovesThePageWithTheMouseAndRepaintsOnlyItsRuler) {
  view->SetMouseMode(TVectorsView::mmScroll);
  view->SetScrollPosition(Qt::Horizontal, 100);
  QSignalSpy scrolled(view.get(), &TVectorsView::ScrollChanged);
  Press(view->SurfacePoint({200, 100}));
  Move(view->SurfacePoint({170, 100}));  // 30 pixels to the left
  EXPECT_EQ(view->ScrollPosition(Qt::Horizontal), 130);
  EXPECT_EQ(view->ScrollPosition(Qt::Vertical), 0);
  ASSERT_EQ(scrolled.count(), 1);
  EXPECT_EQ(scrolled[0][0].value<Qt::Orientation>(), Qt::Horizontal);
  // The page point where the button went down stays under the cursor.
  Move(view->SurfacePoint({160, 100}));
  EXPECT_EQ(view->SurfacePoint({160, 100}).x(), view->PressX);
  Release(view->SurfacePoint({160, 100}));
  EXPECT_EQ(document->Count(), 0);
}

// A vertical wheel notch of -120 is delivered to the viewport, and neither the scroll position nor
// the zoom changes.
TEST_F(Surface, TheWheelNeitherScrollsNorZooms) {
  view->SetScrollPosition(Qt::Vertical, 50);
  QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_EQ(view->ScrollPosition(Qt::Vertical), 50);
  EXPECT_DOUBLE_EQ(document->Zoom, 1);
}

// Shift keeps the selection, and in edit mode the line stays in editing. Only a plain press
// outside edit mode deselects. Each of the three presses clears the host's active control.
TEST_F(Surface, APressOnTheEmptyPageDeselectsUnlessShiftOrEditMode) {
  TGrPolyLine* line = Line({{100, 100}, {200, 100}});
  view->Selects().AddObject(line, false);
  Click({300, 250}, Qt::ShiftModifier);
  EXPECT_EQ(document->Selects.Count(), 1);
  document->SetEditMode(true);
  Click({300, 250});
  EXPECT_TRUE(line->IsEditing());
  document->SetEditMode(false);
  Click({300, 250});
  EXPECT_EQ(document->Selects.Count(), 0);
  EXPECT_EQ(host.activeControlCleared, 3);
}

// The arrow mode comes last so that no earlier mode finds the line already selected. The click
// lands one pixel below the line's Y, still on it.
TEST_F(Surface, ObjectsAnswerTheMouseOnlyInTheArrowMode) {
  TGrPolyLine* line = Line({{100, 100}, {200, 100}});
  for (uint8_t mode : {TVectorsView::mmScroll, TVectorsView::mmShowPath, TVectorsView::mmArrow}) {
    view->SetMouseMode(mode);
    Click({150, 101});
    EXPECT_EQ(document->Selects.Contains(line), mode == TVectorsView::mmArrow) << int(mode);
  }
}

// CursorMoved carries (x, y) on every move, even over an object. CursorX holds the latest move and
// PrevCursorX the one before.
TEST_F(Surface, EveryMouseMoveReportsTheCursorEvenOverObjects) {
  Line({{100, 100}, {200, 100}});
  QSignalSpy moved(view.get(), &TVectorsView::CursorMoved);
  Move({150, 100}, Qt::NoModifier, Qt::NoButton);
  Move({10, 20}, Qt::NoModifier, Qt::NoButton);
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved[0][0].toInt(), 150);
  EXPECT_EQ(moved[1][1].toInt(), 20);
  EXPECT_EQ(view->CursorX, 10);
  EXPECT_EQ(view->PrevCursorX, 150);
}

// The path display shares the scroll mode's cursor, and the zoom mode keeps the arrow cursor.
TEST_F(Surface, ModeCursors) {
  const struct {
    uint8_t mode;
    Qt::CursorShape shape;
  } cases[] = {{TVectorsView::mmScroll, Qt::SizeAllCursor},
               {TVectorsView::mmZoom, Qt::ArrowCursor},
               {TVectorsView::mmDraw, Qt::CrossCursor},
               {TVectorsView::mmShowPath, Qt::SizeAllCursor},
               {TVectorsView::mmArrow, Qt::ArrowCursor}};
  for (const auto& c : cases) {
    view->SetMouseMode(c.mode);
    EXPECT_EQ(view->viewport()->cursor().shape(), c.shape) << int(c.mode);
  }
}

// Once the document is destroyed, the view drops it along with its item and edit controls, and a
// later click and repaint run with no document at all.
TEST_F(Surface, ADocumentThatGoesTakesItsControlsWithIt) {
  TGrPolyLine* line = Line({{100, 100}, {200, 100}});
  view->Selects().AddObject(line, false);
  document->SetEditMode(true);
  ASSERT_NE(view->ItemOf(*line), nullptr);
  document.reset();
  EXPECT_EQ(view->Document(), nullptr);
  EXPECT_EQ(view->ControlAt({150, 100}), nullptr);
  EXPECT_FALSE(view->Edits().Visible());
  Click({150, 100});
  Grab();
}

// Once the view is destroyed first, the document's View is null, yet appending objects and zooming
// still work.
TEST_F(Surface, AViewThatGoesFirstLeavesItsDocumentWorking) {
  Line({{100, 100}, {200, 100}});
  view.reset();
  EXPECT_EQ(document->View(), nullptr);
  Line({{10, 10}, {20, 20}});
  document->SetZoom(2);
  EXPECT_EQ(document->Count(), 2);
}

}  // namespace
}  // namespace strovex
