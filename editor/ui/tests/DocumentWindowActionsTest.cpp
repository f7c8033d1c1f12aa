// The document window's actions driven through the running frame on the offscreen platform: the keys
// of the mode and view actions, the selection, the order of objects, the Service menu's windows, and the
// state the command list is left in after every operation that deletes, joins, reverses, fills or
// pastes objects while a drawing is in edit mode.
#include <QCheckBox>
#include <QFileDialog>
#include <QListView>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

#include "ProgramTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/ui/TCommandListPanel.h"
#include "editor/ui/TOptiomizationDlgForm.h"
#include "editor/ui/TSpiralPocketForm.h"
#include "editor/ui/TfChangeOffset.h"
#include "editor/ui/TfPreviev.h"
#include "editor/view/ObjectItem.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"

namespace strovex {
namespace {

using namespace program_test;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// A key as the operator presses it: into the frame's window, where the application's focus and
// shortcut map decide who takes it. The frame is the active window again once a dialog has closed, as
// a window manager makes it (the offscreen platform leaves no window active).
void Press(QWidget& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QApplication::activeWindow() != &frame) {
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  }
  QTest::keyClick(frame.windowHandle(), key, modifiers);
  QApplication::processEvents();
}

// Every line of the command list stands for a vertex or drill point of the document (or for none), the
// edit-mode action shows the document's mode, and the count is the document's.
void ExpectListOnDocument(TmdiVectorWnd& window) {
  const TPolyLines& document = window.Document();
  std::set<const void*> items;
  for (int i = 0; i < document.Count(); ++i) {
    TGrObj* object = document.Objects(i);
    items.insert(object);
    if (auto* polyline = dynamic_cast<TGrPolyLine*>(object))
      for (int k = 0; k < polyline->VertexCount(); ++k) items.insert(polyline->Vertex(k));
  }
  const TCommandLines& lines = window.CommandList()->Lines().Lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].Text);
    if (lines[i].Vertex) {
      EXPECT_TRUE(items.count(lines[i].Vertex)) << "line " << i << " points at a vertex the document lacks";
    }
    if (lines[i].Drill) {
      EXPECT_TRUE(items.count(lines[i].Drill)) << "line " << i << " points at a drill the document lacks";
    }
  }
  EXPECT_EQ(window.acEditMode->isChecked(), document.EditMode);
  if (document.EditMode) {
    EXPECT_NE(document.EditedObject(), nullptr);
  } else {
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_EQ(window.CommandList()->ObjectCount()->text(), QString::number(document.Count()));
}

// A closed square of tool 1 and an open path of tool 1 that starts where the square ends.
class EditedDrawing : public EditorProgram {
 public:
  EditedDrawing() { NewDrawing(); }

  void NewDrawing() {
    window = New();
    TPolyLines& document = window->Document();
    square = Path({{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}});
    path = Path({{100, 100}, {500, 100}, {500, 500}});
    document.SetPageWidth(700);
    document.SetPageHeight(700);
    window->FillZoomCombo();
    window->RunDialectAction();
  }

  TGrPolyLine* Path(std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = window->Document().AppendPolyLine();
    for (const TRealPoint& p : points) line->AppendVertex(p.X, p.Y);
    form->Tools().AssignToolByNumber(*line, 1);
    line->RecalcBounds();
    return line;
  }

  // The path in edit mode, as a click on it and F8 put it there.
  void EditPath() {
    window->View()->Selects().AddObject(path, false);
    Press(*form, Qt::Key_F8);
    ASSERT_TRUE(window->Document().EditMode);
    ASSERT_EQ(window->Document().EditedObject(), path);
    ASSERT_GT(window->CommandList()->Lines().Count(), 0);
  }

  void Optimize(bool byAngle, bool byPosition) {
    WhenModal<TOptiomizationDlgForm>([byAngle, byPosition](TOptiomizationDlgForm& dialog) {
      Child<QCheckBox>(dialog, "cbByAngle")->setChecked(byAngle);
      Child<QCheckBox>(dialog, "cbByPosition")->setChecked(byPosition);
      Child<QPushButton>(dialog, "bStart")->click();
    });
    window->acServiceOptimization->trigger();
  }

  TmdiVectorWnd* window = nullptr;
  TGrPolyLine* square = nullptr;
  TGrPolyLine* path = nullptr;
};

TEST_F(EditedDrawing, AnOptimisationThatJoinsTheEditedPathLeavesEditModeAndAnEmptyList) {
  EditPath();
  Optimize(false, true);
  ASSERT_EQ(window->Document().Count(), 1);  // the path joined into the square
  EXPECT_FALSE(window->Document().EditMode);
  ExpectListOnDocument(*window);

  // Typing a move into a line, as the operator did, finds no line of a freed vertex.
  TCommandListPanel* panel = window->CommandList();
  panel->Editor().SelectLine(0);
  panel->acChangeOneCmd->trigger();
  EXPECT_FALSE(panel->EditPanel()->isVisible());
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

TEST_F(EditedDrawing, AfterEveryOperationTheCommandListStandsOnTheDocument) {
  const struct {
    const char* name;
    std::function<void()> operation;
  } operations[] = {
      {"optimisation by tools", [this] { Optimize(false, false); }},
      {"optimisation by angle", [this] { Optimize(true, false); }},
      {"optimisation by position", [this] { Optimize(false, true); }},
      {"delete",
       [this] {
         window->View()->Selects().AddObject(path, true);
         ui.answer = QMessageBox::Yes;
         window->acDeletePolyLines->trigger();
       }},
      {"cut",
       [this] {
         window->View()->Selects().AddObject(path, true);
         window->EditCut1->trigger();
       }},
      {"paste",
       [this] {
         clipboard.AddClone(*square);
         window->EditPaste1->trigger();
       }},
      {"spiral pocket",
       [this] {
         window->View()->Selects().AddObject(square, true);
         WhenModal<TSpiralPocketForm>([](TSpiralPocketForm& dialog) { Child<QPushButton>(dialog, "bGo")->click(); });
         window->acServiceSpiralPocket->trigger();
       }},
      {"the list's delete of a vertex",
       [this] {
         TCommandListPanel* panel = window->CommandList();
         panel->Editor().SelectLine(panel->Lines().IndexOfVertex(path->Vertex(1)));
         panel->acDeleteOneLine->trigger();
         QApplication::processEvents();
         ASSERT_EQ(path->VertexCount(), 2);
       }},
      {"the list's delete of a vertex of a two-point path",
       [this] {
         path->DeleteVertex(path->Vertex(1));
         window->RunDialectAction();
         window->View()->Selects().AddObject(path, true);
         TCommandListPanel* panel = window->CommandList();
         panel->Editor().SelectLine(panel->Lines().IndexOfVertex(path->Vertex(1)));
         ui.answer = QMessageBox::Yes;
         panel->acDeleteOneLine->trigger();
       }},
  };
  for (const auto& o : operations) {
    SCOPED_TRACE(o.name);
    ui.answer = QMessageBox::No;
    form->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clipboard.ClearBuffer();
    NewDrawing();
    EditPath();
    o.operation();
    ExpectListOnDocument(*window);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
    ui.errors.clear();
  }
}

}  // namespace
}  // namespace strovex

namespace strovex {
namespace {

// The file chosen in the Open window; a completer's list that shows up late stays up after the window
// closed, as it does when Enter is pressed while the list is still being filled.
void OpenThroughTheOpenWindow(viewer::TMainForm& form, const std::string& file, std::unique_ptr<QListView>& leftOver) {
  WhenModal<QFileDialog>([&file, &leftOver](QFileDialog& dialog) {
    leftOver = std::make_unique<QListView>();
    leftOver->setWindowFlags(Qt::Popup);
    leftOver->show();
    ChooseFile(dialog, QString::fromStdString(file));
  });
  form.FileOpen1->trigger();
}

// A click with the left button on the middle of the polyline's first segment, in arrow mode.
void ClickOn(TmdiVectorWnd& window, const TGrPolyLine& polyline) {
  const double zoom = window.Document().Zoom;
  const TGrVertex& a = *polyline.Vertex(0);
  const TGrVertex& b = *polyline.Vertex(1);
  const QPoint surface(static_cast<int>((a.X + b.X) / 2 * zoom), static_cast<int>((a.Y + b.Y) / 2 * zoom));
  QTest::mouseClick(window.View()->viewport(), Qt::LeftButton, {}, window.View()->ViewportPoint(surface));
}

TEST_F(EditorProgram, TheKeysAnswerInADrawingClosedAndOpenedAgain) {
  const std::string file = Write("squares.plt", TwoSquares);
  std::unique_ptr<QListView> leftOver;
  OpenThroughTheOpenWindow(*form, file, leftOver);
  ASSERT_EQ(form->DocumentWindows().size(), 1);
  // Ctrl+F4 closes the active drawing.
  Press(*form, Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(form->MdiArea()->subWindowList().isEmpty());

  OpenThroughTheOpenWindow(*form, file, leftOver);
  TmdiVectorWnd* window = form->ActiveDocument();
  ASSERT_NE(window, nullptr);
  auto* square = static_cast<TGrPolyLine*>(window->Document().Objects(0));
  ClickOn(*window, *square);
  ASSERT_TRUE(window->Document().Selects.Contains(square));
  // The first F8 shows the selected square's lines.
  Press(*form, Qt::Key_F8);
  EXPECT_TRUE(window->Document().EditMode);
  EXPECT_EQ(window->Document().EditedObject(), square);
  EXPECT_GT(window->CommandList()->Lines().Count(), 0);
  // Ctrl+S opens the save window every time it is pressed.
  int saveWindows = 0;
  for (int i = 0; i < 2; ++i) {
    WhenModal<QFileDialog>([&saveWindows](QFileDialog& dialog) {
      ++saveWindows;
      dialog.reject();
    });
    Press(*form, Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_EQ(saveWindows, 2);
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

}  // namespace
}  // namespace strovex

namespace strovex {
namespace {

// The nine mode actions: each key or trigger sets the surface's mode and shape and checks its action
// alone.
TEST_F(EditedDrawing, TheModeActionsAndTheirKeysSetTheSurfacesModeAndCheckThemselvesAlone) {
  const QList<QAction*> modes = {window->acMouseModeArrow, window->acMouseModeScroll, window->acMouseModeZoom,
                                 window->acMouseModeShowPath, window->acDrawLine,  window->acDrawRectangle,
                                 window->acDrawTriangle,     window->acDrawEllpse, window->acDrawDrill};
  const struct {
    QAction* action;
    Qt::Key key;  // Qt::Key_unknown: the action has no key and is triggered
    uint8_t mode;
    int shape;  // -1: any
  } cases[] = {
      {window->acMouseModeScroll, Qt::Key_F4, TVectorsView::mmScroll, -1},
      {window->acMouseModeZoom, Qt::Key_F5, TVectorsView::mmZoom, TVectorsView::dsZoom},
      {window->acMouseModeShowPath, Qt::Key_F12, TVectorsView::mmShowPath, -1},
      {window->acMouseModeArrow, Qt::Key_F2, TVectorsView::mmArrow, -1},
      {window->acDrawLine, Qt::Key_unknown, TVectorsView::mmDraw, TVectorsView::dsLine},
      {window->acDrawRectangle, Qt::Key_unknown, TVectorsView::mmDraw, TVectorsView::dsRectangle},
      {window->acDrawTriangle, Qt::Key_unknown, TVectorsView::mmDraw, TVectorsView::dsTriangle},
      {window->acDrawEllpse, Qt::Key_unknown, TVectorsView::mmDraw, TVectorsView::dsEllipse},
      {window->acDrawDrill, Qt::Key_unknown, TVectorsView::mmDraw, TVectorsView::dsDrill},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action->objectName().toStdString());
    if (c.key == Qt::Key_unknown)
      c.action->trigger();
    else
      Press(*form, c.key);
    EXPECT_EQ(window->View()->MouseMode(), c.mode);
    if (c.shape >= 0) {
      EXPECT_EQ(window->View()->DrawShape(), c.shape);
    }
    for (QAction* mode : modes) EXPECT_EQ(mode->isChecked(), mode == c.action) << mode->objectName().toStdString();
  }
}

TEST_F(EditedDrawing, CtrlASelectsEveryObjectAfterItsQuestion) {
  ui.answer = QMessageBox::Cancel;
  Press(*form, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ui.questions, QStringList{"Confirm: Do you want select all objects"});
  EXPECT_EQ(window->Document().Selects.Count(), 0);
  ui.answer = QMessageBox::Ok;
  Press(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(window->Document().Selects.Count(), 2);
  EXPECT_EQ(window->Document().Selects.Objects(0), square);
  EXPECT_EQ(window->Document().Selects.Objects(1), path);
}

// Where the square and the path run together, the one in front takes the click.
TEST_F(EditedDrawing, CtrlPageUpAndPageDownBringTheSelectionToTheFrontAndSendItBack) {
  const auto front = [this] {
    // The selection frame would take the click first.
    window->View()->Selects().Clear(false);
    window->View()->FlushUpdates();
    const QPoint crossing(static_cast<int>(200 * window->Document().Zoom), static_cast<int>(100 * window->Document().Zoom));
    auto* item = dynamic_cast<TObjectItem*>(window->View()->ControlAt(crossing));
    return item ? &item->Object() : nullptr;
  };
  EXPECT_EQ(front(), path);
  window->View()->Selects().AddObject(square, false);
  Press(*form, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(front(), square);
  window->View()->Selects().AddObject(square, false);
  Press(*form, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(front(), path);
}

TEST_F(EditedDrawing, F6ZoomsToTheSelectionAndF7FitsThePage) {
  Press(*form, Qt::Key_F7);
  const double page = window->Zoom();
  window->View()->Selects().AddObject(square, false);
  Press(*form, Qt::Key_F6);
  EXPECT_GT(window->Zoom(), page * 1.5);
  Press(*form, Qt::Key_F7);
  EXPECT_DOUBLE_EQ(window->Zoom(), page);
}

TEST_F(EditedDrawing, ThePreviewShowsTheWholeJobFileOfTheDrawing) {
  QStringList lines;
  QString caption;
  WhenModal<TfPreviev>([&](TfPreviev& preview) {
    caption = preview.windowTitle();
    for (int i = 0; i < preview.Lines()->count(); ++i) lines << preview.Lines()->item(i)->text();
    preview.reject();
  });
  window->acViewPreviewAllFile->trigger();
  EXPECT_EQ(caption, "KF-preview of file " + window->windowTitle());
  // Both texts carry the time they were made; a second may pass between them.
  const auto withoutCreated = [](QStringList text) {
    text.removeIf([](const QString& line) { return line.startsWith("REM  Created "); });
    return text;
  };
  QStringList expected;
  TCommandLineList written;
  window->Reader().SaveDrawing({}, &written);
  for (const TCommandLine& line : written.Lines) expected << QString::fromStdString(line.Text);
  EXPECT_EQ(withoutCreated(lines), withoutCreated(expected));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.front().startsWith("REM  Created ")) << lines.front().toStdString();
}

TEST_F(EditedDrawing, TheOptimisationSortsByToolsReportsAndACancelChangesNothing) {
  form->Tools().AssignToolByNumber(*square, 2);
  WhenModal<TOptiomizationDlgForm>([](TOptiomizationDlgForm& dialog) { Child<QPushButton>(dialog, "bCancel")->click(); });
  window->acServiceOptimization->trigger();
  EXPECT_EQ(window->Document().Objects(0), square);
  EXPECT_TRUE(ui.informations.isEmpty());

  Optimize(false, false);
  EXPECT_EQ(window->Document().Objects(0), path);
  ASSERT_EQ(ui.informations.size(), 1);
  EXPECT_TRUE(ui.informations.front().startsWith("Information: Result of optimizations:\r\n  - Optimization by tools")) << ui.informations.front().toStdString();
  EXPECT_TRUE(ui.informations.front().endsWith("It has been made 1 rearrangements.")) << ui.informations.front().toStdString();
}

TEST_F(EditedDrawing, TheSpiralPocketFillsTheSelectedContour) {
  window->acServiceSpiralPocket->trigger();  // nothing selected: no window
  EXPECT_EQ(window->Document().Count(), 2);
  window->View()->Selects().AddObject(square, false);
  WhenModal<TSpiralPocketForm>([](TSpiralPocketForm& dialog) { Child<QPushButton>(dialog, "bGo")->click(); });
  window->acServiceSpiralPocket->trigger();
  EXPECT_GT(window->Document().Count(), 2);
  EXPECT_EQ(window->CommandList()->ObjectCount()->text(), QString::number(window->Document().Count()));
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

TEST_F(EditedDrawing, ChangeOffsetSetsTheOffsetModeOfTheSelection) {
  window->acChangeOffset->trigger();  // nothing selected: no window
  window->View()->Selects().AddObject(square, false);
  WhenModal<TfChangeOffset>([](TfChangeOffset& dialog) {
    EXPECT_TRUE(Child<QRadioButton>(dialog, "grbOffsetModeItem1")->isChecked());
    Child<QRadioButton>(dialog, "grbOffsetModeItem2")->setChecked(true);
    Child<QPushButton>(dialog, "bOk")->click();
  });
  window->acChangeOffset->trigger();
  EXPECT_EQ(square->OffsetCount, 2);
  EXPECT_EQ(path->OffsetCount, 1);
}

}  // namespace
}  // namespace strovex
