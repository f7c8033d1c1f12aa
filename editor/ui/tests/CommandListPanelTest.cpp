/*
 * Tests of the command list panel. A fixture joins a TPolyLines document, a test view and three
 * window actions to a TCommandListPanel. Each test builds a polyline, puts it in edit mode and
 * drives the panel through its list, keys, in-place editor and actions. The checks cover the
 * list's rows, which actions are enabled, the vertex coordinates and the errors the services
 * collect.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "FormsTestSupport.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TCommandListPanel.h"
#include "editor/ui/TfAddHandCmd.h"

namespace strovex {
namespace {

using namespace forms_test;

// Registering the environment at static initialisation sets it up before any test in this file
// runs.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class CommandListPanel : public ::testing::Test {
 protected:
  CommandListPanel() : doc(settings, &view) {
    // The view asks the panel for its dialect, so a switch such as acGenarateHPGL reaches the view
    // too.
    view.Plot = [this] { return panel.IsPlotDialect(); };
    settings.cUsePower = false;
    // The document writes its command lines into the panel's own line store, which the panel's
    // list shows.
    doc.CommandListBox = &panel.Lines();
    doc.SetPageHeight(1000);
    doc.SetPageWidth(1000);
    panel.SetDocument(&doc);
    // The panel is given the window's actions to trigger; the short-polyline test spies on
    // deletePolyLines to see that it is called.
    panel.SetWindowActions(&deletePolyLines, &setZStep, &changeOffset);
    panel.resize(260, 400);
  }

  int LineOf(const TGrVertex* vertex) { return panel.Lines().IndexOfVertex(vertex); }
  // Setting the view's current index also moves Lines().ItemIndex, as the first test checks.
  void Current(int line) { panel.List()->setCurrentIndex(panel.List()->model()->index(line, 0)); }
  int CurrentRow() { return panel.List()->currentIndex().row(); }
  // Keys go to the list widget, so its own key handling and the panel's shortcuts both apply.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(panel.List(), Qt::Key(key), modifiers); }

  TTestUiServices services;
  TEditorSettings settings;
  TTestView view;
  TCommandListPanel panel;
  QAction deletePolyLines{"Delete"}, setZStep{"Z"}, changeOffset{"Offset"};
  // The document is declared after settings, view and panel because its constructor and the
  // fixture's body use them. It is also destroyed first.
  TPolyLines doc;
};

// Without edit mode, generating leaves the list empty while the object count still shows the
// document's count.
TEST_F(CommandListPanel, TheListShowsTheEditedObjectsLinesAndFollowsTheCurrentLine) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}});
  panel.acGenerateKfExecute();
  EXPECT_EQ(panel.List()->model()->rowCount(), 0);
  EXPECT_FALSE(panel.acChangeOneCmd->isEnabled());
  EXPECT_EQ(panel.ObjectCount()->text(), "1");
  Edit(doc, line);
  ASSERT_EQ(panel.List()->model()->rowCount(), panel.Lines().Count());
  EXPECT_EQ(panel.List()->model()->index(0, 0).data().toString(), "ChangeTool 1");
  EXPECT_EQ(CurrentRow(), LineOf(line->Vertex(0)));  // the edited vertex's line is selected
  EXPECT_TRUE(panel.acChangeOneCmd->isEnabled());
  EXPECT_TRUE(panel.acAddHand->isEnabled());

  // Row 0 is the tool change and stands for no vertex, so the edit and delete actions are disabled
  // there.
  Current(0);
  EXPECT_EQ(panel.Lines().ItemIndex, 0);
  EXPECT_FALSE(panel.acChangeOneCmd->isEnabled());
  EXPECT_FALSE(panel.acDeleteOneLine->isEnabled());

  // Selecting a handle on the drawing moves the list's current row to match.
  panel.Lines().SetItemIndex(LineOf(line->Vertex(2)));  // a handle selected on the drawing
  EXPECT_EQ(CurrentRow(), LineOf(line->Vertex(2)));
  EXPECT_TRUE(panel.acAddOneVertex->isEnabled());

  doc.SetEditMode(false);
  EXPECT_EQ(panel.List()->model()->rowCount(), 0);
  EXPECT_FALSE(panel.acDeleteOneLine->isEnabled());
}

TEST_F(CommandListPanel, EnterOpensTheInPlaceEditorAndATypedMoveMovesTheVertex) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}});
  Edit(doc, line);
  ASSERT_TRUE(Activate(panel));
  QSignalSpy editing(&panel, &TCommandListPanel::EditingChanged);
  Current(LineOf(line->Vertex(1)));
  panel.List()->setFocus();
  Key(Qt::Key_Return);
  ASSERT_TRUE(panel.EditPanel()->isVisible());
  EXPECT_FALSE(panel.List()->isEnabled());
  EXPECT_FALSE(panel.acGenerateKf->isEnabled());
  // Moves are relative to the previous vertex, with Y upward. Vertex 1 at (50,480) after (10,500)
  // gives 40, 500-480 = 20.
  EXPECT_EQ(panel.EditName()->text(), "MoveXY ");
  EXPECT_EQ(panel.EditField()->text(), "40, 20");
  EXPECT_EQ(panel.EditSuffix()->text(), "");
  SaveScreenshot(&panel, "command-list-editing");

  QLineEdit* field = panel.EditField();
  field->selectAll();
  QTest::keyClicks(field, "120");
  QTest::keyClick(field, Qt::Key_Right);
  QTest::keyClick(field, Qt::Key_Right);
  QTest::keyClicks(field, "40");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(panel.EditPanel()->isVisible());
  EXPECT_TRUE(panel.List()->isEnabled());
  // The typed move of 120,40 gives X = 10+120 = 130 and Y = 500-40 = 460.
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 130);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 460);
  EXPECT_EQ(panel.List()->model()->index(LineOf(line->Vertex(1)), 0).data().toString(), "MoveXY   120,    40");
  // EditingChanged fires once with true when the editor opens and once with false when it closes.
  ASSERT_EQ(editing.count(), 2);
  EXPECT_TRUE(editing[0][0].toBool());
  EXPECT_FALSE(editing[1][0].toBool());
  EXPECT_TRUE(services.errors.isEmpty());
}

TEST_F(CommandListPanel, AnEditThatIsNotTwoIntegersIsReportedAndMovesNothing) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  Current(LineOf(line->Vertex(1)));
  panel.acChangeOneCmd->trigger();
  panel.EditField()->setText("12-0, 4");
  // A bad parameter is reported and the editor still closes, leaving the vertex where it was.
  panel.EditorEnter();
  EXPECT_EQ(services.errors,
            QStringList{"(KF mode) Error converting parameters \"12-0, 4\" to integers\r\n'12-0' is not a valid integer value"});
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 50);
  EXPECT_FALSE(panel.EditPanel()->isVisible());

  panel.acChangeOneCmd->trigger();
  panel.EditField()->setText("1, 1");
  // Escape discards the typed text.
  panel.EditorEscape();
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 50);
}

TEST_F(CommandListPanel, InTheHpglDialectTheEditorEndsWithASemicolonAndEnterChangesNothing) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  QSignalSpy dialect(&panel, &TCommandListPanel::DialectChanged);
  panel.acGenarateHPGL->trigger();
  EXPECT_EQ(dialect.count(), 1);
  EXPECT_TRUE(panel.IsPlotDialect());
  EXPECT_EQ(panel.SaveFilter(), "Plotter files (*.PLT)|*.PLT");
  EXPECT_EQ(panel.DefaultSuffix(), "plt");
  // In HPGL the first row is a pen select. The editor's suffix is ";" and Enter does not move the
  // vertex.
  EXPECT_EQ(panel.List()->model()->index(0, 0).data().toString(), "SP0;");
  EXPECT_FALSE(panel.acAddHand->isEnabled());
  Current(LineOf(line->Vertex(1)));
  panel.acChangeOneCmd->trigger();
  EXPECT_EQ(panel.EditSuffix()->text(), ";");
  panel.EditField()->setText("120, 40");
  panel.EditorEnter();
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 50);
  panel.acGenerateKf->trigger();
  EXPECT_EQ(panel.SaveFilter(), "Kestrel Forge files (*.KF)|*.KF");
  EXPECT_EQ(panel.DefaultSuffix(), "kf");
}

TEST_F(CommandListPanel, KeysDeleteInsertAndAttachAsTheirActions) {
  TGrPolyLine* line = AddLine(doc, {{0, 500}, {100, 500}, {100, 300}, {0, 300}});
  Edit(doc, line);
  ASSERT_TRUE(Activate(panel));
  panel.List()->setFocus();

  Current(LineOf(line->Vertex(1)));
  Key(Qt::Key_Delete);
  // The deletion is queued, so it only takes effect after pending events are processed.
  EXPECT_EQ(line->VertexCount(), 4);  // the deletion is posted
  QApplication::processEvents();
  EXPECT_EQ(line->VertexCount(), 3);

  Current(LineOf(line->Vertex(2)));
  Key(Qt::Key_Insert);  // a vertex, then the in-place editor on its line
  ASSERT_EQ(line->VertexCount(), 4);
  // Vertex 1 has been deleted, so the points are (0,500), (100,300), (0,300). Insert on (0,300)
  // puts a new vertex at the middle of the segment before it: X = (100+0)/2 = 50.
  EXPECT_DOUBLE_EQ(line->Vertex(2)->X, 50);
  EXPECT_TRUE(panel.EditPanel()->isVisible());
  EXPECT_EQ(panel.Lines().ItemIndex, LineOf(line->Vertex(2)));
  panel.EditorEscape();

  // The handler is registered before Ctrl+Insert opens the modal window. It picks row 4 and
  // confirms.
  WhenModal<TfAddHandCmd>([](TfAddHandCmd& window) {
    auto* list = Child<QListWidget>(window, "lbHandCmdList");
    list->setCurrentRow(4);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Return);
  });
  const int object = LineOf(line->Vertex(2));
  Key(Qt::Key_Insert, Qt::ControlModifier);
  // The manual command takes the vertex's old row and pushes the vertex's line down one row.
  // Deleting it brings the line back.
  EXPECT_EQ(panel.List()->model()->index(object, 0).data().toString(), "Aux2 0");
  EXPECT_EQ(CurrentRow(), object);
  EXPECT_EQ(line->Vertex(2)->Commands.Count(), 1);

  Key(Qt::Key_Delete);  // the manual command's line
  EXPECT_EQ(line->Vertex(2)->Commands.Count(), 0);
  EXPECT_EQ(LineOf(line->Vertex(2)), object);
}

TEST_F(CommandListPanel, AManualCommandWithoutValueIsReported) {
  TGrPolyLine* line = AddLine(doc, {{0, 500}, {100, 500}});
  Edit(doc, line);
  Current(LineOf(line->Vertex(1)));
  // With the value cleared, Return is refused with an error and no command is added.
  WhenModal<TfAddHandCmd>([](TfAddHandCmd& window) {
    Child<QLineEdit>(window, "MaskEdit")->clear();
    QTest::keyClick(&window, Qt::Key_Return);
  });
  panel.acAddHand->trigger();
  EXPECT_EQ(services.errors, QStringList{"Uncorrect command value"});
  EXPECT_EQ(line->Vertex(1)->Commands.Count(), 0);
}

TEST_F(CommandListPanel, ShortPolylinesAndDrillsAreDeletedThroughTheWindow) {
  TGrPolyLine* line = AddLine(doc, {{0, 500}, {100, 500}});
  Edit(doc, line);
  QSignalSpy deletions(&deletePolyLines, &QAction::triggered);
  Current(LineOf(line->Vertex(1)));
  // On a two-point path, deleting a vertex hands the job to the window's polyline deletion.
  panel.acDeleteOneLine->trigger();
  EXPECT_EQ(deletions.count(), 1);
  EXPECT_NE(panel.findChild<QToolButton*>("ToolButton7"), nullptr);
  EXPECT_NE(panel.findChild<QToolButton*>("ToolButton32"), nullptr);
}

TEST_F(CommandListPanel, ARightClickOnAVertexLineAsksForTheVertexMenu) {
  TGrPolyLine* line = AddLine(doc, {{0, 500}, {100, 500}});
  Edit(doc, line);
  ASSERT_TRUE(Activate(panel));
  std::vector<TGrVertex*> menu;
  // Only rows that stand for a vertex emit the menu request. A right click on any row still makes
  // it current.
  QObject::connect(&panel, &TCommandListPanel::VertexMenuRequested, [&](TGrVertex* vertex, const QPoint&) { menu.push_back(vertex); });
  const int row = LineOf(line->Vertex(1));
  const QRect rect = panel.List()->visualRect(panel.List()->model()->index(row, 0));
  QTest::mouseClick(panel.List()->viewport(), Qt::RightButton, {}, rect.center());
  EXPECT_EQ(menu, std::vector<TGrVertex*>{line->Vertex(1)});
  EXPECT_EQ(CurrentRow(), row);
  QTest::mouseClick(panel.List()->viewport(), Qt::RightButton, {}, panel.List()->visualRect(panel.List()->model()->index(0, 0)).center());
  EXPECT_EQ(menu.size(), 1u);
  EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(CommandListPanel, AHundredThousandLinesAreShownWithUniformRows) {
  std::initializer_list<TPoint> none{};
  TGrPolyLine* line = AddLine(doc, none);
  // The coordinates wrap within 900 so that every vertex stays on the 1000 by 1000 page.
  for (int i = 0; i < 100000; ++i) line->AppendVertex(i % 900, 10 + (i / 900) % 900);
  line->RecalcBounds();
  Edit(doc, line);
  EXPECT_GE(panel.List()->model()->rowCount(), 100000);
  EXPECT_TRUE(panel.List()->uniformItemSizes());
  panel.show();
  // Selecting the last line must scroll it into the viewport. Uniform row sizes keep this cheap
  // for a list of this length.
  panel.Lines().SetItemIndex(LineOf(line->Vertex(99999)));
  EXPECT_EQ(CurrentRow(), LineOf(line->Vertex(99999)));
  EXPECT_TRUE(panel.List()->viewport()->rect().intersects(panel.List()->visualRect(panel.List()->currentIndex())));
  SaveScreenshot(&panel, "command-list-end");
}

}  // namespace
}  // namespace strovex
