// Selecting with the mouse, moving and stretching the selection frame, and editing vertices.
#include <QTest>

#include "editor/view/EditFrame.h"
#include "editor/view/ObjectItem.h"
#include "editor/view/RealVertex.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/tests/ViewTestSupport.h"

namespace strovex {
namespace {

using test_support::ViewFixture;

// Each test starts from two polylines on the page: line from (100, 100) to (200, 150) and the
// horizontal other from (250, 50) to (300, 50). Their frames, as checked below, reach one pixel
// beyond the vertices on the left and top.
class Frames : public ViewFixture {
 protected:
  TGrPolyLine* line = Line({{100, 100}, {200, 150}});
  TGrPolyLine* other = Line({{250, 50}, {300, 50}});
};

// A plain click replaces the selection, Shift adds to it, and a plain click on an already selected
// object takes it out. The tool box is checked only after Settle, so its update is expected once
// the fixture has let pending work run.
TEST_F(Frames, ClickShiftClickAndClickAgain) {
  line->ToolNumber = 4;
  other->ToolNumber = 6;
  Click({150, 125});
  EXPECT_TRUE(document->Selects.Contains(line));
  Click({275, 50});
  EXPECT_FALSE(document->Selects.Contains(line));  // replaced
  Click({150, 125}, Qt::ShiftModifier);
  EXPECT_EQ(document->Selects.Count(), 2);  // added
  Settle();
  EXPECT_EQ(host.toolsShown.back(), 4);  // the tool box shows the tool of the last object added
  Click({150, 125});
  EXPECT_FALSE(document->Selects.Contains(line));  // a selected object clicked leaves the selection
  EXPECT_TRUE(document->Selects.Contains(other));
  EXPECT_FALSE(line->Flags & ofDragging);
}

// Both objects span x 100..300 and y 50..150, so the frame is (99, 49) sized 202 by 102. The 6 by
// 6 stretch handle sits at the frame's bottom-right corner (301, 151). After a change, the frame
// is checked only after Settle.
TEST_F(Frames, TheFrameSurroundsTheSelectionAndFollowsItLazily) {
  view->SelectAll();
  Settle();
  const TGrSelects& frame = view->Selects();
  EXPECT_TRUE(frame.Visible());
  EXPECT_EQ(frame.BoundsRect(), QRect(99, 49, 202, 102));
  EXPECT_EQ(frame.StretchHandle().BoundsRect(), QRect(301, 151, 6, 6));
  view->Selects().RemoveObject(other);
  Settle();
  EXPECT_EQ(frame.BoundsRect(), QRect(99, 99, 102, 52));
  view->Selects().Clear(false);
  Settle();
  EXPECT_FALSE(frame.Visible());
  EXPECT_FALSE(frame.StretchHandle().Visible());
}

// Without Ctrl, a click inside the frame but off the line counts as a click on the page. With Ctrl
// the drag is applied only on release, by the whole offset from press to release: (150, 140) to
// (170, 150) moves every vertex by (20, 10).
TEST_F(Frames, ACtrlDragOfTheFrameMovesTheObjectsOnRelease) {
  view->Selects().AddObject(line, false);
  Settle();
  Click({150, 140});  // inside the frame, off the line, without Ctrl: the page deselects
  EXPECT_EQ(document->Selects.Count(), 0);
  view->Selects().AddObject(line, false);
  Settle();
  Press({150, 140}, Qt::ControlModifier);
  Move({160, 145}, Qt::ControlModifier);
  Move({170, 150}, Qt::ControlModifier);
  EXPECT_EQ(line->Vertex(0)->X, 100);  // nothing moves before the release
  Release({170, 150}, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 120);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 110);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 220);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 160);
  EXPECT_EQ(view->Selects().BoundsRect(), QRect(119, 109, 102, 52));
}

// The 150 milliseconds restart with each move. After the second move, 100 ms is still too early,
// and 250 ms is late enough.
TEST_F(Frames, TheOutlinesFollow150MillisecondsAfterTheLastMove) {
  view->Selects().AddObject(line, false);
  Settle();
  Press({150, 140}, Qt::ControlModifier);
  Move({160, 145}, Qt::ControlModifier);
  EXPECT_FALSE(view->Selects().ShowOutlines);
  QTest::qWait(60);
  Move({165, 145}, Qt::ControlModifier);
  QTest::qWait(100);
  EXPECT_FALSE(view->Selects().ShowOutlines);
  QTest::qWait(150);
  EXPECT_TRUE(view->Selects().ShowOutlines);
  Release({165, 145}, Qt::ControlModifier);
}

// The frame's top-left (99, 99) stays fixed while the handle follows the pointer, keeping its
// 3-pixel offset. A release at (303, 203) puts the handle at (300, 200), so the frame becomes 201
// by 101.
TEST_F(Frames, TheStretchHandleScalesTheSelectionFromTheOldFrameToTheNew) {
  view->Selects().AddObject(line, false);
  Settle();
  // Frame (99, 99, 102, 52); its handle at (201, 151) is anchored at its centre, 3 pixels in.
  Press({204, 152});
  Move({303, 203});
  EXPECT_EQ(view->Selects().BoundsRect(), QRect(99, 99, 201, 101));
  Release({303, 203});
  // Each coordinate is scaled from the fixed corner by the new size over the old one. For example,
  // x 200 becomes 99 + 101 * 201 / 102, about 298.03.
  auto mapped = [](double v, double oldSize, double newSize) { return (v - 99) * newSize / oldSize + 99; };
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, mapped(100, 102, 201));
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, mapped(200, 102, 201));
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, mapped(150, 52, 101));
  EXPECT_FALSE(view->Selects().StretchHandle().Dragging);
}

// A drag up and left past the frame's corner stops at a 3 by 3 frame, so the objects never
// collapse to a width or height that could not be stretched again.
TEST_F(Frames, TheStretchHandleRefusesAFrameOfTwoPixelsOrLess) {
  view->Selects().AddObject(line, false);
  Settle();
  Press({204, 152});
  Move({20, 30});
  EXPECT_EQ(view->Selects().Width(), 3);
  EXPECT_EQ(view->Selects().Height(), 3);
  Release({20, 30});
  EXPECT_GT(line->Vertex(1)->X - line->Vertex(0)->X, 2);  // still wide enough to stretch back
  EXPECT_GT(line->Vertex(1)->Y - line->Vertex(0)->Y, 1);
  // A frame that is flat already (a horizontal line) keeps its height and stretches the other way.
  view->Selects().AddObject(other, false);
  Settle();
  // The horizontal line's frame is two pixels high, so the drag up by 40 pixels must leave its y
  // untouched while its width still grows.
  const QRect flat = view->Selects().BoundsRect();
  ASSERT_EQ(flat.height(), 2);
  Press(QPoint(flat.right() + 4, flat.bottom() + 4));
  Move(QPoint(flat.right() + 54, flat.bottom() - 40));
  Release(QPoint(flat.right() + 54, flat.bottom() - 40));
  EXPECT_DOUBLE_EQ(other->Vertex(0)->Y, 50);
  EXPECT_DOUBLE_EQ(other->Vertex(1)->Y, 50);
  EXPECT_GT(other->Vertex(1)->X, 300);
}

// The fixture sets a page height of 400 and lifts the pen at vertex 0. It selects the polyline,
// switches edit mode on, and lets the handles settle before each test.
class Editing : public ViewFixture {
 protected:
  Editing() {
    document->SetPageHeight(400);
    polyline->Vertex(0)->PenDown = false;
    view->Selects().AddObject(polyline, false);
    document->SetEditMode(true);
    Settle();
  }
  // Dereferences the handle without a check, so only vertices of the edited object may be passed.
  TRealVertex& HandleAt(int i) { return *view->Edits().HandleOf(polyline->Vertex(i)); }
  // Reads the generated command line of a vertex through its index in the line list.
  std::string LineOf(TGrVertex* vertex) { return lines.Lines[static_cast<std::size_t>(lines.IndexOfVertex(vertex))].Text; }

  TGrPolyLine* polyline = Line({{100, 100}, {200, 100}, {200, 200}});
};

// Each handle is 6 by 6, with its top-left 2 pixels up and left of the rounded vertex. At zoom 2
// the vertex (200, 200) lands on pixel 400, so its handle starts at 398.
TEST_F(Editing, OneHandlePerVertexOverItsPoint) {
  EXPECT_TRUE(polyline->IsEditing());
  EXPECT_EQ(view->ItemOf(*polyline)->Parent(), nullptr);  // the edit frame draws it
  EXPECT_FALSE(view->Selects().Visible());
  for (int i = 0; i < 3; ++i) {
    TRealVertex& handle = HandleAt(i);
    EXPECT_TRUE(handle.Visible());
    EXPECT_EQ(handle.BoundsRect(), QRect(RoundToInt(polyline->Vertex(i)->X) - 2, RoundToInt(polyline->Vertex(i)->Y) - 2, 6, 6));
  }
  document->SetZoom(2);
  EXPECT_EQ(HandleAt(2).BoundsRect().topLeft(), QPoint(398, 398));
}

// The press lands 3 pixels inside the handle of vertex 1. Moving to (211, 121) puts the vertex at
// (210, 120) while dragging, and the line text changes before the release.
TEST_F(Editing, DraggingAHandleMovesItsVertexAndRewritesItsLine) {
  const std::string before = LineOf(polyline->Vertex(1));
  Press({151 + 50, 101});  // handle of (200, 100), 3 pixels in
  Move({211, 121});
  EXPECT_DOUBLE_EQ(polyline->Vertex(1)->X, 210);
  EXPECT_DOUBLE_EQ(polyline->Vertex(1)->Y, 120);
  EXPECT_NE(LineOf(polyline->Vertex(1)), before);
  const std::string dragged = LineOf(polyline->Vertex(1)), next = LineOf(polyline->Vertex(2));
  Release({211, 121});
  EXPECT_EQ(HandleAt(1).BoundsRect().topLeft(), QPoint(208, 118));
  EXPECT_TRUE(HandleAt(1).Selected);
  EXPECT_EQ(lines.ItemIndex, lines.IndexOfVertex(polyline->Vertex(1)));
  // The lines shown while dragging are the ones the whole object writes.
  polyline->GenerateCommands(&lines, nullptr);
  EXPECT_EQ(LineOf(polyline->Vertex(1)), dragged);
  EXPECT_EQ(LineOf(polyline->Vertex(2)), next);
}

// The right click lies on the first segment, so the new vertex takes index 1 at exactly the
// clicked point. The old last vertex (200, 200) becomes index 3.
TEST_F(Editing, ARightClickOnASegmentInsertsAVertexThere) {
  Click({150, 101}, Qt::NoModifier, Qt::RightButton);
  ASSERT_EQ(polyline->VertexCount(), 4);
  EXPECT_DOUBLE_EQ(polyline->Vertex(1)->X, 150);
  EXPECT_DOUBLE_EQ(polyline->Vertex(1)->Y, 101);
  EXPECT_TRUE(HandleAt(1).Selected);
  EXPECT_TRUE(HandleAt(1).Visible());
  EXPECT_EQ(lines.ItemIndex, lines.IndexOfVertex(polyline->Vertex(1)));
  EXPECT_EQ(host.menuHandle, nullptr);
  // On a handle the right button opens the vertex menu instead.
  Click({201, 201}, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(host.menuHandle, &HandleAt(3));
  EXPECT_EQ(polyline->VertexCount(), 4);
}

// After the posted deletion the polyline keeps (100, 100) and (200, 200), so handle 1 moves to
// (198, 198). A second request with two vertices left changes nothing and reports no error.
TEST_F(Editing, DeletingAVertexIsPostedAndRefusedAtTwoVertices) {
  HandleAt(1).RequestDelete();
  EXPECT_EQ(polyline->VertexCount(), 3);  // not before the event loop runs
  Settle();
  ASSERT_EQ(polyline->VertexCount(), 2);
  EXPECT_EQ(view->Edits().HandleCount(), 2);
  EXPECT_EQ(HandleAt(1).BoundsRect().topLeft(), QPoint(198, 198));
  HandleAt(1).RequestDelete();
  Settle();
  EXPECT_EQ(polyline->VertexCount(), 2);
  EXPECT_TRUE(host.errors.empty());
}

// Even though the menu kept the release of the first press, the next right click is taken as a new
// press on the segment and inserts a vertex.
TEST_F(Editing, APressAfterAMenuTookTheReleaseStartsAfresh) {
  Press({201, 201}, Qt::NoModifier, Qt::RightButton);  // the vertex menu keeps the release
  ASSERT_EQ(host.menuHandle, &HandleAt(2));
  Click({150, 101}, Qt::NoModifier, Qt::RightButton);  // reaches the edit frame, not the handle
  EXPECT_EQ(polyline->VertexCount(), 4);
}

// Changing the pen through the handle also selects that handle and moves the line list's selection
// to its vertex.
TEST_F(Editing, PenStateFromTheVertexMenu) {
  HandleAt(2).SetPenDown(false);
  EXPECT_FALSE(polyline->Vertex(2)->PenDown);
  EXPECT_TRUE(HandleAt(2).Selected);
  EXPECT_EQ(lines.ItemIndex, lines.IndexOfVertex(polyline->Vertex(2)));
}

// In edit mode, a click on another object moves editing to it and hands the first object's item
// back to a parent. Handles beyond the new object's two vertices remain but are hidden.
TEST_F(Editing, ClickingAnotherObjectEditsThatOne) {
  TGrPolyLine* next = Line({{300, 300}, {350, 300}});
  Click({325, 301});
  EXPECT_FALSE(polyline->IsEditing());
  EXPECT_TRUE(next->IsEditing());
  EXPECT_NE(view->ItemOf(*polyline)->Parent(), nullptr);
  EXPECT_EQ(view->Edits().EditedObject(), next);
  EXPECT_FALSE(view->Edits().Handle(2)->Visible());  // the third handle: beyond the new object's vertices
}

TEST_F(Editing, LeavingEditModeShowsTheObjectAndTheFrameAgain) {
  document->SetEditMode(false);
  Settle();
  EXPECT_EQ(view->Edits().EditedObject(), nullptr);
  EXPECT_FALSE(view->Edits().Visible());
  EXPECT_FALSE(view->Edits().Handle(0)->Visible());
  EXPECT_NE(view->ItemOf(*polyline)->Parent(), nullptr);
  EXPECT_TRUE(view->Selects().Visible());
}

// Builds its own view and document instead of the fixture, after test_support::App. A vertex
// rectangle of 7 gives 6 by 6 handles, and the stretch handle has the same width.
TEST(HandleSize, AnOddVertexRectGivesTheEvenSideBelow) {
  test_support::App();
  TEditorSettings settings;
  settings.cVertexRect = 7;
  TVectorsView view(settings);
  TPolyLines document(settings, &view);
  TGrPolyLine* line = document.AppendPolyLine();
  line->AddVertex(-1, 10, 10);
  line->AddVertex(-1, 50, 10);
  line->RecalcBounds();
  document.Selects.Add(line);
  document.SetEditMode(true);
  EXPECT_EQ(view.Edits().Handle(0)->Width(), 6);
  EXPECT_EQ(view.Edits().Handle(0)->Height(), 6);
  EXPECT_EQ(view.Selects().StretchHandle().Width(), 6);
}

}  // namespace
}  // namespace strovex
