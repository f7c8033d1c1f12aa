// The document window in the running frame on the offscreen platform: its zoom box and largest zoom, the
// tool box, status texts, saving in its dialect, the question before a changed drawing is closed, the
// vertex menu, and the editing actions.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ProgramTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/ui/TCommandLineDelegate.h"
#include "editor/ui/TCommandListPanel.h"
#include "editor/ui/TSetZStep.h"
#include "editor/ui/TVectorWndValues.h"
#include "editor/ui/TfPageSetup.h"
#include "editor/view/EditFrame.h"
#include "editor/view/RealVertex.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"

namespace strovex {
namespace {

using namespace program_test;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The operator types text into the empty zoom box, key by key.
void Type(QComboBox* box, const QString& text) {
  box->lineEdit()->clear();
  QTest::keyClicks(box->lineEdit(), text);
}

// A left-button drag over the drawing, in viewport pixels.
void Drag(TVectorsView* view, QPoint from, QPoint to) {
  QWidget* viewport = view->viewport();
  const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The page point in the middle of the window's view.
QPointF ViewCentre(TmdiVectorWnd* window) {
  TVectorsView* view = window->View();
  const QSize client = view->viewport()->size();
  return QPointF(view->ScrollPosition(Qt::Horizontal) + client.width() / 2.0,
                 view->ScrollPosition(Qt::Vertical) + client.height() / 2.0) /
         window->Zoom();
}

TEST_F(EditorProgram, TheZoomBoxZoomsToWhatIsTypedWithinTheZoomsOfThePage) {
  TmdiVectorWnd* window = New();
  window->Document().SetPageWidth(1000);
  window->Document().SetPageHeight(800);
  window->FillZoomCombo();
  EXPECT_DOUBLE_EQ(window->MaxZoom(), 32.7);
  EXPECT_DOUBLE_EQ(window->MinZoom(), 0.001);
  auto* box = Child<QComboBox>(*window, "cbScale");
  QStringList items = {"10", "20", "50", "100"};
  for (int i = 2; i <= 33; ++i) items << QString::number(i * 100);
  items << "3270";
  EXPECT_EQ(Items(box), items);

  // What is typed is the zoom, not an item that begins with it, and Enter leaves it as it is.
  const int beeps = ui.beeps;
  for (const auto& [typed, zoom] : {std::pair{"250", 2.5}, {"1", 0.01}, {"0.5", 0.005}, {"12.5", 0.125}}) {
    SCOPED_TRACE(typed);
    Type(box, typed);
    EXPECT_DOUBLE_EQ(window->Zoom(), zoom);
    EXPECT_DOUBLE_EQ(window->Document().Zoom, zoom);
    EXPECT_EQ(box->currentText(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->Zoom(), zoom);
    EXPECT_EQ(box->currentText(), typed);
  }
  EXPECT_EQ(ui.beeps, beeps);

  // Beyond the page's zooms: the limit, with a beep and a word in the status bar, shown in the box.
  for (const auto& [typed, zoom, shown, said] :
       {std::tuple{"5000", 32.7, "3270", "The largest zoom of this page is 3270 %."},
        {"0.01", 0.001, "0.1", "The smallest zoom of this page is 0.1 %."}}) {
    SCOPED_TRACE(typed);
    window->SetWindowZoom(2);
    const int before = ui.beeps;
    Type(box, typed);
    EXPECT_GT(ui.beeps, before);
    EXPECT_DOUBLE_EQ(window->Zoom(), zoom);
    EXPECT_EQ(box->currentText(), shown);
    EXPECT_EQ(window->StatusBar()->currentMessage(), said);
  }
  emit box->activated(static_cast<int>(items.indexOf("200")));
  EXPECT_DOUBLE_EQ(window->Zoom(), 2);

  // A text on its way to a zoom zooms nothing; entered, a text that is no usable zoom beeps and fits the
  // page, and the box shows the fitted zoom.
  window->acActualScaleAllPage->trigger();
  const double fit = window->Zoom();
  for (const char* text : {"abc", "0", "-5", "1e999", "nan", ""}) {
    SCOPED_TRACE(text);
    window->SetWindowZoom(2);
    const int before = ui.beeps;
    emit box->lineEdit()->textEdited(text);
    EXPECT_DOUBLE_EQ(window->Zoom(), 2);
    box->setEditText(text);
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(ui.beeps, before + 1);
    EXPECT_DOUBLE_EQ(window->Zoom(), fit);
    EXPECT_EQ(box->currentText(), QString::fromStdString(ZoomBoxText(fit)));
  }
  // The window's own change of the text zooms nothing.
  box->setEditText("500");
  EXPECT_DOUBLE_EQ(window->Zoom(), fit);
}

// A zoom from the box, typed, chosen or held at the page's largest, keeps the page point in the middle
// of the view there.
TEST_F(EditorProgram, TheZoomBoxKeepsTheViewsCentre) {
  TmdiVectorWnd* window = New();
  window->Document().SetPageWidth(4000);
  window->Document().SetPageHeight(3000);
  window->FillZoomCombo();
  auto* box = Child<QComboBox>(*window, "cbScale");
  Type(box, "100");
  TVectorsView* view = window->View();
  view->SetScrollPosition(Qt::Horizontal, 1500);
  view->SetScrollPosition(Qt::Vertical, 1200);
  const QPointF centre = ViewCentre(window);
  const auto kept = [&] {
    const QPointF now = ViewCentre(window);
    EXPECT_NEAR(now.x(), centre.x(), 1 / window->Zoom());
    EXPECT_NEAR(now.y(), centre.y(), 1 / window->Zoom());
  };
  Type(box, "250");
  kept();
  emit box->activated(box->findText("300"));
  kept();
  Type(box, "99999");
  EXPECT_DOUBLE_EQ(window->Zoom(), window->MaxZoom());
  kept();
  Type(box, "150");
  kept();
}

TEST_F(EditorProgram, EveryWindowKeepsTheLargestZoomOfItsOwnPage) {
  TmdiVectorWnd* small = New();
  TmdiVectorWnd* large = New();
  large->Document().SetPageWidth(10000);
  large->Document().SetPageHeight(8000);
  large->FillZoomCombo();
  EXPECT_DOUBLE_EQ(large->MaxZoom(), 3.27);
  EXPECT_DOUBLE_EQ(small->MaxZoom(), 1090);  // a new page of 20 x 20 points
  const int beeps = ui.beeps;
  small->SetWindowZoom(100);
  EXPECT_DOUBLE_EQ(small->Zoom(), 100);
  EXPECT_EQ(ui.beeps, beeps);
  large->SetWindowZoom(100);
  EXPECT_DOUBLE_EQ(large->Zoom(), 3.27);
  EXPECT_EQ(ui.beeps, beeps + 1);
}

TEST_F(EditorProgram, TheStatusBarShowsThePageAndTheResolution) {
  TmdiVectorWnd* window = OpenSquares();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Panel(window, 1), "Width 13.50 x Height 13.50 mm  (540 x 540 points)");
  EXPECT_EQ(Panel(window, 2), "One step 1/40 mm");
  EXPECT_EQ(Panel(window, 3), "Scale = points");
  EXPECT_TRUE(window->acViewRullerlnPoint->isChecked());
  EXPECT_FALSE(window->acViewRullerInMM->isChecked());
}

TEST_F(EditorProgram, SaveWritesTheDrawingInTheDialectOfTheWindow) {
  TmdiVectorWnd* window = OpenSquares("part.rev.plt");
  ASSERT_NE(window, nullptr);
  WhenModal<QFileDialog>([this](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Save command list");
    EXPECT_EQ(dialog.defaultSuffix(), "kf");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Kestrel Forge files (*.kf *.KF)"});
    EXPECT_TRUE(dialog.selectedFiles().value(0).endsWith("/part.kf")) << dialog.selectedFiles().value(0).toStdString();
    ChooseFile(dialog, QString::fromStdString(folder + "job"));
  });
  window->setFocus();
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(std::filesystem::exists(folder + "job.kf"));
  EXPECT_EQ(testing_support::LinesWithoutCreated(test_support::ReadFile(folder + "job.kf")),
            testing_support::LinesWithoutCreated(window->Reader().JobFileText()));

  window->CommandList()->acGenarateHPGL->trigger();
  WhenModal<QFileDialog>([this](QFileDialog& dialog) {
    EXPECT_EQ(dialog.defaultSuffix(), "plt");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Plotter files (*.plt *.PLT)"});
    ChooseFile(dialog, QString::fromStdString(folder + "plot"));
  });
  window->acSaveCommands->trigger();
  const std::string plot = test_support::ReadFile(folder + "plot.plt");
  EXPECT_EQ(plot.substr(0, 5), "IN;\r\n");
  EXPECT_EQ(plot, window->Reader().PlotFileText());
  EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(EditorProgram, ClosingAChangedDrawingAsksWhetherToSaveIt) {
  TmdiVectorWnd* window = OpenSquares();
  QWidget* sub = window->parentWidget();
  // An edit: the first square deleted.
  window->View()->Selects().AddObject(window->Document().Objects(0), false);
  ui.answer = QMessageBox::Yes;
  window->acDeletePolyLines->trigger();
  ASSERT_EQ(window->Document().Count(), 1);
  EXPECT_TRUE(window->Changed());
  ui.questions.clear();

  ui.answer = QMessageBox::Cancel;
  EXPECT_FALSE(sub->close());
  ASSERT_EQ(ui.questions.size(), 1);
  EXPECT_EQ(ui.questions.front().toStdString(),
            "Confirm: The drawing \"" + folder + "squares.plt\" has changed. Do you want to save it?");
  // Yes, then the save window cancelled: the window stays.
  ui.answer = QMessageBox::Yes;
  WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(sub->close());
  // Yes and saved: the window closes.
  WhenModal<QFileDialog>([this](QFileDialog& dialog) {
    ChooseFile(dialog, QString::fromStdString(folder + "kept"));
  });
  EXPECT_TRUE(sub->close());
  EXPECT_TRUE(std::filesystem::exists(folder + "kept.kf"));

  // A drawing saved since its last edit, or never changed, closes without a question.
  ui.questions.clear();
  TmdiVectorWnd* other = OpenSquares("other.plt");
  other->Document().Objects(0)->SetZStep(1);
  WhenModal<QFileDialog>([this](QFileDialog& dialog) {
    ChooseFile(dialog, QString::fromStdString(folder + "other"));
  });
  other->acSaveCommands->trigger();
  EXPECT_FALSE(other->Changed());
  EXPECT_TRUE(other->parentWidget()->close());
  EXPECT_TRUE(New()->parentWidget()->close());
  EXPECT_TRUE(ui.questions.isEmpty());
}

TEST_F(EditorProgram, TheToolBoxGivesItsToolToTheSelectionAndToNewShapes) {
  TmdiVectorWnd* window = OpenSquares();
  TGrObj* first = window->Document().Objects(0);
  auto* box = Child<QComboBox>(*window, "cbToolsOfPen");
  // Selecting an object shows its tool in the box, without making it the current tool.
  window->View()->Selects().AddObject(window->Document().Objects(1), false);
  window->View()->FlushUpdates();
  EXPECT_EQ(box->currentData().toInt(), 2);
  window->View()->Selects().AddObject(first, false);
  window->View()->FlushUpdates();
  EXPECT_EQ(box->currentData().toInt(), 1);
  EXPECT_EQ(window->CurrentTool(), 1);
  // Choosing an item sets the tool; the window's own change of the box does not.
  box->setCurrentIndex(1);
  EXPECT_EQ(window->CurrentTool(), 1);
  EXPECT_EQ(first->ToolNumber, 1);
  emit box->activated(1);
  EXPECT_EQ(window->CurrentTool(), 2);
  EXPECT_EQ(first->ToolNumber, 2);
  EXPECT_EQ(first->ToolDepth, 1.5);

  // Refilled after the tool table changed, the box still shows the current tool.
  form->RefreshAllWindows(0);
  EXPECT_EQ(box->currentData().toInt(), 2);

  // A rectangle drawn now gets tool 2, and the mouse is an arrow again.
  window->acDrawRectangle->trigger();
  Drag(window->View(), QPoint(20, 20), QPoint(60, 50));
  ASSERT_EQ(window->Document().Count(), 3);
  EXPECT_EQ(window->Document().Objects(2)->ToolNumber, 2);
  EXPECT_TRUE(window->acMouseModeArrow->isChecked());
  EXPECT_EQ(window->View()->MouseMode(), TVectorsView::mmArrow);
  EXPECT_TRUE(window->Changed());
}

TEST_F(EditorProgram, TheVertexMenuActsOnTheHandleItWasOpenedFor) {
  TmdiVectorWnd* window = OpenSquares();
  auto* square = static_cast<TGrPolyLine*>(window->Document().Objects(0));
  window->View()->Selects().AddObject(square, false);
  window->acEditMode->trigger();
  ASSERT_TRUE(window->Document().EditMode);
  const auto choose = [](const char* item) {
    QTimer::singleShot(0, [item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      RunOnWindow<QMenu>(*menu, [item](QMenu& shown) {
        FindChild<QAction>(shown, item).trigger();
        shown.close();
      });
    });
  };
  TRealVertex* handle = window->View()->Edits().HandleOf(square->Vertex(2));
  ASSERT_NE(handle, nullptr);
  choose("MoveUP1");
  window->PopupVertexMenu(*handle, QPoint(10, 10));
  EXPECT_FALSE(square->Vertex(2)->PenDown);
  choose("MoveDown1");
  window->PopupVertexMenu(*handle, QPoint(10, 10));
  EXPECT_TRUE(square->Vertex(2)->PenDown);

  // From the command list: the menu of the line's vertex; the deletion comes after the menu closed.
  const int before = square->VertexCount();
  choose("Deletevertex1");
  emit window->CommandList()->VertexMenuRequested(square->Vertex(1), QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(square->VertexCount(), before - 1);

  // Without a menu up, its items do nothing.
  FindChild<QAction>(*form->VertexMenu(), "MoveUP1").trigger();
  EXPECT_TRUE(square->Vertex(1)->PenDown);
}

TEST_F(EditorProgram, EditingAMoveLineInPlaceMovesItsVertexAndItsHandle) {
  TmdiVectorWnd* window = New();
  TGrPolyLine* line = window->Document().AppendPolyLine();
  line->AppendVertex(10, 500);
  line->AppendVertex(50, 450);
  line->RecalcBounds();
  window->View()->Selects().AddObject(line, false);
  window->acEditMode->trigger();
  TCommandListPanel* panel = window->CommandList();
  panel->Editor().SelectLine(panel->Lines().IndexOfVertex(line->Vertex(1)));
  EXPECT_TRUE(window->View()->Edits().HandleOf(line->Vertex(1))->Selected);

  panel->acChangeOneCmd->trigger();
  ASSERT_TRUE(panel->EditPanel()->isVisible());
  EXPECT_FALSE(window->View()->isEnabled());
  EXPECT_FALSE(window->acServiceOptimization->isEnabled());
  panel->EditField()->setText("120, 40");
  QTest::keyClick(panel->EditField(), Qt::Key_Return);
  EXPECT_EQ(line->Vertex(1)->X, 130);
  EXPECT_EQ(line->Vertex(1)->Y, 460);
  const TRealVertex* handle = window->View()->Edits().HandleOf(line->Vertex(1));
  EXPECT_EQ(handle->X, 130);
  EXPECT_EQ(handle->Y, 460);
  EXPECT_TRUE(window->View()->isEnabled());
  EXPECT_TRUE(window->acServiceOptimization->isEnabled());
}

TEST_F(EditorProgram, DeletingAndTheClipboardWorkOnTheSelection) {
  TmdiVectorWnd* window = OpenSquares();
  TPolyLines& document = window->Document();
  ui.answer = QMessageBox::No;
  window->acDeletePolyLines->trigger();  // nothing selected: nothing asked
  EXPECT_TRUE(ui.questions.isEmpty());
  window->View()->Selects().AddObject(document.Objects(1), false);
  window->acDeletePolyLines->trigger();
  EXPECT_EQ(ui.questions, QStringList{"Confirm: Do you want delete selected polylines?"});
  EXPECT_EQ(document.Count(), 2);

  window->EditCopy1->trigger();
  window->EditPaste1->trigger();
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(document.Objects(2)->ToolNumber, 2);
  window->EditCut1->trigger();
  EXPECT_EQ(document.Count(), 2);
  window->EditPaste1->trigger();
  EXPECT_EQ(document.Count(), 3);
}

// In a new window of the frame as it first starts, every line of an edited object, a move at its
// widest included, shows whole beside the list's scroll bar, also when it is selected (bold).
TEST_F(EditorProgram, TheCommandListShowsItsLongestUsualLineWhole) {
  TmdiVectorWnd* window = OpenSquares();
  window->View()->Selects().AddObject(window->Document().Objects(0), false);
  window->acEditMode->trigger();
  QApplication::processEvents();
  QListView* list = window->CommandList()->List();
  const int room = list->viewport()->width() - (list->verticalScrollBar()->isVisible() ? 0 : list->verticalScrollBar()->sizeHint().width());
  EXPECT_GE(room, TCommandLineDelegate::SelectedLineWidth(list->font(), "MoveXY 99999, 99999"));
  for (const TCommandLine& line : window->CommandList()->Lines().Lines)
    EXPECT_GE(room, TCommandLineDelegate::SelectedLineWidth(list->font(), QString::fromStdString(line.Text))) << line.Text;
}

TEST_F(EditorProgram, TheGridAndTheLineSkeletonAreSavedAtOnceTheRulerUnitIsNot) {
  TmdiVectorWnd* window = New();
  ASSERT_TRUE(window->acViewGrid->isChecked());
  window->acViewGrid->trigger();
  window->acViewLineSkeleton->trigger();
  window->acViewRullerInMM->trigger();
  EXPECT_FALSE(window->View()->GridVisible());
  EXPECT_FALSE(window->View()->LineSkeleton());
  TPLTEditorConfig stored;
  stored.Load();
  EXPECT_FALSE(stored.ShowGrid);
  EXPECT_FALSE(stored.ShowLineSkeleton);
  EXPECT_FALSE(stored.RullerInMM);
  EXPECT_TRUE(config.RullerInMM);
  // A new window starts with the saved view options.
  EXPECT_FALSE(New()->acViewGrid->isChecked());
  window->acViewGrid->trigger();
  window->acViewLineSkeleton->trigger();
}

TEST_F(EditorProgram, TheZStepAndTheWorkSpaceWindowsChangeTheDrawing) {
  TmdiVectorWnd* window = OpenSquares();
  TPolyLines& document = window->Document();
  window->acSetZStep->trigger();  // nothing selected: no window
  window->View()->Selects().AddObject(document.Objects(0), false);
  WhenModal<TSetZStep>([](TSetZStep& dialog) {
    Child<QLineEdit>(dialog, "eZStepValue")->setText("0,5");
    Child<QPushButton>(dialog, "bOk")->click();
  });
  window->acSetZStep->trigger();
  EXPECT_EQ(document.Objects(0)->ZStep, 0.5);

  WhenModal<TfPageSetup>([](TfPageSetup& dialog) {
    Child<QRadioButton>(dialog, "rgHomeSettingsItem2")->setChecked(true);
    Child<QPushButton>(dialog, "bOk")->click();
  });
  window->acWorkSpaceSettings->trigger();
  TPLTEditorConfig stored;
  stored.Load();
  EXPECT_EQ(stored.HomeSetting, 2);
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

}  // namespace
}  // namespace strovex
