// The editor's frame driven as an operator would on the offscreen platform: new drawings, files opened
// by their extension, the menus of the active window, the shortcuts, the cursor position, the Settings
// and tool windows, help, about, tiling and closing the program.
#include <QComboBox>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "ProgramTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/ui/TCommandListPanel.h"
#include "editor/ui/TFChangeTool.h"
#include "editor/ui/TSettingsForm.h"
#include "editor/ui/tests/NothingToDrawCases.h"
#include "editor/ui/TfNotExistForm.h"
#include "editor/view/BackgroundStroke.h"
#include "editor/view/VectorsView.h"
#include "foundation/TAboutBox.h"
#include "platform/testing/AllocationFault.h"

namespace strovex {
namespace {

using namespace program_test;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

QStringList MenuTitles(QMainWindow& frame) {
  QStringList titles;
  for (QAction* action : frame.menuBar()->actions()) titles << action->text();
  return titles;
}

// A key pressed where the keyboard focus is: in the active window, the frame without one.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, modifiers);
}

// The plug-ins' "Tools" dialog: every row gets the editor's first tool, then Continue.
void AnswerToolsDialog(QDialog& tools) {
  auto* grid = Child<QTableWidget>(tools, "grid");
  for (int row = 0; row < grid->rowCount(); ++row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
    QTest::keyClick(tools.focusWidget(), Qt::Key_Down);
  }
  Child<QPushButton>(tools, "bContinue")->click();
}

// Windows closed by the frame go at the next turn of the event loop.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The event loop runs until the drawings of the closed windows are freed and their memory given back.
void WaitForDisposals(viewer::TMainForm& form) {
  QElapsedTimer clock;
  clock.start();
  while (form.Disposals().Pending() && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_FALSE(form.Disposals().Pending());
}

// The process's resident memory in bytes (/proc/self/statm counts pages).
double ResidentBytes() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// On a first start the frame takes its usual size where the screen's free area has room for it and a
// window manager's title bar and borders, else as much as there is, and stands inside that area.
TEST_F(EditorProgram, TheFrameFirstOpensWithinTheScreensFreeArea) {
  const struct {
    QRect available;
    QSize client;
  } cases[] = {
      {QRect(0, 0, 1280, 1000), QSize(1100, 760)},
      {QRect(0, 0, 1280, 800), QSize(1100, 752)},    // a 1280 x 800 screen
      {QRect(0, 32, 1024, 736), QSize(1008, 688)},   // a panel above, 1024 x 768
      {QRect(1920, 0, 1366, 728), QSize(1100, 680)}, // the second screen, a panel below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.available.height());
    form->PlaceWithin(c.available);
    EXPECT_EQ(form->size(), c.client);
    EXPECT_TRUE(c.available.contains(form->frameGeometry())) << form->frameGeometry().top() << " " << form->frameGeometry().bottom();
  }
}

TEST_F(EditorProgram, NewDrawingsAreNamedByTheCountOfOpenWindows) {
  EXPECT_EQ(form->windowTitle(), "Strovex CNC Viewer");
  New();
  TmdiVectorWnd* second = New();
  EXPECT_EQ(Captions(), QStringList({"NONAME1", "NONAME2"}));
  EXPECT_EQ(form->ActiveDocument(), second);
  EXPECT_TRUE(second->CommandList()->acGenerateKf->isChecked());
  EXPECT_TRUE(second->View()->isVisible());
  EXPECT_FALSE(Child<QLabel>(*second, "Image")->isVisible());
  EXPECT_EQ(second->CurrentTool(), 1);
  EXPECT_EQ(Child<QComboBox>(*second, "cbToolsOfPen")->currentText(), "1 - Tool 1");
  EXPECT_EQ(Panel(second, 2), "One step 1/40 mm");
  EXPECT_FALSE(second->Changed());
}

TEST_F(EditorProgram, WithAFileOpenTheFirstNewDrawingIsNoname2) {
  const TmdiVectorWnd* opened = OpenSquares();
  ASSERT_NE(opened, nullptr);
  New();
  EXPECT_EQ(Captions(), QStringList({QString::fromStdString(folder + "squares.plt"), "NONAME2"}));
}

TEST_F(EditorProgram, FilesGoToTheReaderOfTheirExtension) {
  for (const char* name : {"a.plt", "b.Hpg", "c.HPGL", "d.hp"}) {
    SCOPED_TRACE(name);
    TmdiVectorWnd* window = OpenSquares(name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), folder + name);
    EXPECT_EQ(window->Document().Count(), 2);
    EXPECT_EQ(window->Document().Objects(1)->ToolNumber, 2);
    EXPECT_FALSE(window->Changed());
  }
  // A job file the editor wrote comes back through the job-file loader with its tools.
  form->DocumentWindows().front()->Reader().SaveDrawing(folder + "e.kf", nullptr);
  TmdiVectorWnd* job = form->OpenVectorFile(folder + "e.kf");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->Document().Count(), 2);
  EXPECT_EQ(job->Document().Objects(1)->ToolNumber, 2);
  EXPECT_TRUE(ui.warnings.isEmpty());

  // A file that is not there: no window, no message.
  EXPECT_EQ(form->OpenVectorFile(folder + "missing.plt"), nullptr);
  EXPECT_EQ(form->DocumentWindows().size(), 5);
  EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(EditorProgram, AFileNoReaderTakesIsNotSupportedAndLeavesNoWindow) {
  const std::string text = Write("a.txt", "some text");
  WhenModal<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Open vectors file");
    EXPECT_EQ(dialog.nameFilters(), QStringList({"All files (*.*)", "Plotter lfiles (*.hpgl *.HPGL *.hpg *.HPG *.plt *.PLT *.hp *.HP)",
                                                 "Strovex (*.kf *.KF)"}));
    ChooseFile(dialog, QString::fromStdString(text));
  });
  form->FileOpen1->trigger();
  EXPECT_EQ(ui.errors, QStringList{"Format not supported!"});
  DeleteClosedWindows();
  EXPECT_TRUE(form->DocumentWindows().isEmpty());
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
}

// The Open and Save windows exist only while they are up: one kept hidden would go on reading the
// folder it listed at every change there. The next one starts in the folder and with the filter the last
// one ended with.
TEST_F(EditorProgram, TheFileWindowsLiveOnlyWhileUpAndTheNextStartsWhereTheLastEnded) {
  namespace fs = std::filesystem;
  const auto fileWindows = [] {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets()) count += qobject_cast<QFileDialog*>(widget) != nullptr;
    return count;
  };
  const QString drawings = QString::fromStdString(folder + "drawings"), jobs = QString::fromStdString(folder + "jobs");
  fs::create_directory(drawings.toStdString());
  fs::create_directory(jobs.toStdString());
  const std::string file = drawings.toStdString() + "/squares.plt";
  test_support::WriteFile(file, TwoSquares);
  const QString plotFilter = form->OpenWindow().NameFilters().value(1);
  ASSERT_TRUE(plotFilter.startsWith("Plotter")) << plotFilter.toStdString();

  WhenModal<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectNameFilter(plotFilter);
    ChooseFile(dialog, QString::fromStdString(file));
  });
  form->FileOpen1->trigger();
  TmdiVectorWnd* window = form->ActiveDocument();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(fileWindows(), 0);
  QString startFolder, startFilter;
  const auto cancelNoting = [&](QFileDialog& dialog) {
    startFolder = dialog.directory().absolutePath();
    startFilter = dialog.selectedNameFilter();
    dialog.reject();
  };
  WhenModal<QFileDialog>(cancelNoting);
  form->FileOpen1->trigger();
  EXPECT_EQ(startFolder, drawings);
  EXPECT_EQ(startFilter, plotFilter);
  EXPECT_EQ(fileWindows(), 0);

  // The first save starts beside the drawing; one saved elsewhere makes the next start there.
  WhenModal<QFileDialog>([&](QFileDialog& dialog) {
    startFolder = dialog.directory().absolutePath();
    ChooseFile(dialog, jobs + "/part");
  });
  window->acSaveCommands->trigger();
  EXPECT_EQ(startFolder, drawings);
  EXPECT_TRUE(fs::exists(jobs.toStdString() + "/part.kf"));
  EXPECT_EQ(fileWindows(), 0);
  WhenModal<QFileDialog>(cancelNoting);
  window->acSaveCommands->trigger();
  EXPECT_EQ(startFolder, jobs);
  EXPECT_EQ(fileWindows(), 0);
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

// A file that was read without an error but gave no object: one message that names it and says why,
// and no window.
TEST_F(EditorProgram, AFileThatGivesNothingToDrawIsExplainedAndLeavesNoWindow) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(fs::path(std::getenv("STROVEX_BIN_DIR")) / "PlugIns", folder + "PlugIns");
  form->FormCreate();
  for (const auto& c : testing_support::NothingToDrawCases()) {
    SCOPED_TRACE(c.name);
    ui.errors.clear();
    const std::string file = Write(c.name, c.content);
    // A file that its plug-in refuses shows the plug-in's own box: the one message the operator sees.
    QString refusal;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      ChooseFile(dialog, QString::fromStdString(file));
      if (c.plugInRefusal)
        WhenModal<QMessageBox>([&refusal](QMessageBox& box) {
          refusal = box.text();
          box.accept();
        });
    });
    form->FileOpen1->trigger();
    if (c.plugInRefusal) {
      EXPECT_EQ(refusal, c.plugInRefusal);
      EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
    } else {
      EXPECT_EQ(ui.errors, QStringList{QString::fromStdString("The file \"" + file + "\" holds nothing the editor can draw: " + c.why)});
    }
    DeleteClosedWindows();
    EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  }
  EXPECT_TRUE(ui.warnings.isEmpty()) << ui.warnings.join("\n").toStdString();
}

// A DXF drawing's refusal after its "Tools" dialog: the plug-in's own message is the one the operator
// sees, and no window stays.
TEST_F(EditorProgram, ADxfRefusedAfterItsToolsDialogShowsThePlugInsMessageAlone) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(fs::path(std::getenv("STROVEX_BIN_DIR")) / "PlugIns", folder + "PlugIns");
  form->FormCreate();
  // 1,000 inserts of a block of 1,000 inserts of a circle of radius 100 mm: few enough points at the
  // coarsest arc steps, too many at those of millimetres.
  std::string thousandCircles = "0\nBLOCK\n2\nB\n", million = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 1000; ++i) {
    thousandCircles += "0\nINSERT\n2\nA\n10\n" + std::to_string(i) + "\n20\n0\n";
    million += "0\nINSERT\n62\n1\n2\nB\n10\n0\n20\n" + std::to_string(i) + "\n";
  }
  const struct {
    const char* name;
    std::string content;
    const char* refusal;
  } cases[] = {
      {"far.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n62\n1\n10\n1e308\n20\n0\n40\n1\n0\nENDSEC\n0\nEOF\n",
       "The drawing cannot be imported: the entity at line 6 gives a point that is not a number or lies beyond 2147483647 mm."},
      {"many.dxf",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n0\nCIRCLE\n10\n0\n20\n0\n40\n100\n0\nENDBLK\n" + thousandCircles +
           "0\nENDBLK\n0\nENDSEC\n" + million + "0\nENDSEC\n0\nEOF\n",
       "The drawing is too large to import: more than 100000000 points."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool toolsAsked = false;
    QString refusal, pageSize = "not looked at";
    WhenModal<QDialog>([&](QDialog& tools) {
      toolsAsked = tools.windowTitle() == "Tools";
      pageSize = Panel(form->ActiveDocument(), 1);
      WhenModal<QMessageBox>([&refusal](QMessageBox& box) {
        refusal = box.text();
        box.accept();
      });
      AnswerToolsDialog(tools);
    });
    TmdiVectorWnd* opened = nullptr;
    EXPECT_NO_THROW(opened = form->OpenVectorFile(Write(c.name, c.content)));
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(toolsAsked);
    EXPECT_EQ(pageSize, "") << "no page size before the drawing is read";
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
    DeleteClosedWindows();
    EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  }
}

TEST_F(EditorProgram, AFileThatFailsToReadIsReportedAndLeavesNoWindow) {
  const std::string job = Write("broken.kf", "PointsPerMm 40\r\nMoveXY 10, 10\r\nMoveXY ten, 10\r\n");
  EXPECT_THROW(form->OpenVectorFile(job), std::exception);
  DeleteClosedWindows();
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
}

// Qt's event delivery is not written for exceptions: an allocation refused inside it (hiding a widget
// sends events) leaves a few bytes that Qt had allocated just before. Those are Qt's, and the test does
// not count them: what is allocated while the fault is alive is not looked at for leaks, and every
// other allocation of the test is.
class TQtLeavesAllocationsWhenOneFails {
 public:
#if defined(__SANITIZE_ADDRESS__)
  TQtLeavesAllocationsWhenOneFails() { __lsan_disable(); }
  ~TQtLeavesAllocationsWhenOneFails() { __lsan_enable(); }
#endif
};

// A frame whose allocations are refused, the nth of them only, once an open has assigned the tools of
// every window: what follows is the open's clean-up. The loading picture is shown again, as when a
// read fails before its drawing is shown, so that hiding it has work to do.
class TFaultAfterTools : public viewer::TMainForm {
 public:
  using TMainForm::TMainForm;
  void RefreshAllWindows(int mode) override {
    TMainForm::RefreshAllWindows(mode);
    if (nth == 0) return;
    DocumentWindows().back()->ShowLoadingPicture(true);
    qtLeaves.emplace();
    fault.emplace(1, nth);
  }
  // Ends the fault: every allocation succeeds again.
  void EndFault() {
    fault.reset();
    qtLeaves.reset();
  }
  long nth = 0;
  std::optional<TQtLeavesAllocationsWhenOneFails> qtLeaves;
  std::optional<test_support::TAllocationFault> fault;
};

// Memory that runs out anywhere in the clean-up after an open (the loading picture hidden, the update
// ended, the drawing noted as opened) ends the open with the message that names the file and leaves no
// window; the editor goes on and opens the file again.
TEST_F(EditorProgram, MemoryThatRunsOutInAnOpensCleanUpIsReportedNamingTheFile) {
  form.reset();
  auto frame = std::make_unique<TFaultAfterTools>(viewer::TViewerServices{config, clipboard, folder});
  TFaultAfterTools& faulty = *frame;
  form = std::move(frame);
  form->Tools().Table().Records = {testing_support::MakeTool(1, 1), testing_support::MakeTool(2, 2, 1.5)};
  form->FormCreate();
  forms_test::Activate(*form);
  const std::string file = Write("squares.plt", TwoSquares);
  const std::string message = NotEnoughMemoryToOpenText(file, TOpenFileKind::PlotFile);
  int failed = 0;
  for (long nth = 1;; ++nth) {
    ASSERT_LT(nth, 20000) << "the clean-up never ran without a refused allocation";
    faulty.nth = nth;
    std::string error;
    TmdiVectorWnd* window = nullptr;
    try {
      window = form->OpenVectorFile(file);
    } catch (const std::exception& e) {
      error = e.what();
    }
    const long refused = faulty.fault ? faulty.fault->Refused() : 0;
    faulty.EndFault();
    faulty.nth = 0;
    DeleteClosedWindows();
    SCOPED_TRACE("allocation " + std::to_string(nth));
    if (!error.empty()) {
      ++failed;
      ASSERT_EQ(error, message);
      ASSERT_TRUE(form->DocumentWindows().isEmpty());
      continue;
    }
    ASSERT_NE(window, nullptr);
    form->MdiArea()->closeAllSubWindows();
    DeleteClosedWindows();
    if (refused == 0) break;
  }
  EXPECT_GT(failed, 0);
  EXPECT_NE(form->OpenVectorFile(file), nullptr);
}

// The "Missing Tools" window lists the pens the table lacks, also when no pen of the file has a tool;
// the drawing's window shows its page size while it is up.
TEST_F(EditorProgram, AFileDrawnOnlyWithPensWithoutToolsShowsTheMissingTools) {
  QStringList shown;
  QString pageSize;
  WhenModal<TfNotExistForm>([&](TfNotExistForm& missing) {
    for (int i = 0; i < missing.List()->count(); ++i) shown << missing.List()->item(i)->text();
    pageSize = Panel(form->ActiveDocument(), 1);
    missing.reject();
  });
  TmdiVectorWnd* window = form->OpenVectorFile(Write("pens.plt", "IN;SP3;PU0,0;PD100,0,100,100;PU;SP4;PU200,0;PD300,0;PU;"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(shown, QStringList({"SP 3", "SP 4"}));
  EXPECT_EQ(pageSize, "Width 8.50 x Height 3.50 mm  (340 x 140 points)");
  EXPECT_EQ(Panel(window, 1), pageSize);

  // A table of one tool on pen 1, as after the README's first step, and a file drawn with pen 2 alone.
  form->Tools().Table().Records = {testing_support::MakeTool(1, 1)};
  shown.clear();
  WhenModal<TfNotExistForm>([&shown](TfNotExistForm& missing) {
    for (int i = 0; i < missing.List()->count(); ++i) shown << missing.List()->item(i)->text();
    missing.reject();
  });
  ASSERT_NE(form->OpenVectorFile(Write("pen2.plt", "IN;SP2;PU0,0;PD100,0,100,100;PU;")), nullptr);
  EXPECT_EQ(shown, QStringList({"SP 2"}));
}

// Closing "Missing Tools" re-assigns the tools of every open drawing; a drawing whose tools stay as
// they were is not drawn again, one whose tool changed is drawn in the tool's new colour.
TEST_F(EditorProgram, ToolsThatStayAsTheyWereDrawNothingAgain) {
  TmdiVectorWnd* first = OpenSquares();
  int firstRenders = 0, renders = 0;
  WhenModal<TfNotExistForm>([&](TfNotExistForm& missing) {
    for (TmdiVectorWnd* window : form->DocumentWindows()) window->View()->FinishDrawing();
    firstRenders = first->View()->CacheRenders();
    renders = form->DocumentWindows().back()->View()->CacheRenders();
    missing.reject();
  });
  TmdiVectorWnd* window = form->OpenVectorFile(Write("pens.plt", "IN;SP1;PU0,0;PD100,0,100,100;PU;SP3;PU200,0;PD300,0;PU;"));
  ASSERT_NE(window, nullptr);
  ASSERT_GT(renders, 0);
  const auto settle = [this] {
    QApplication::processEvents();
    for (TmdiVectorWnd* w : form->DocumentWindows()) {
      w->View()->FlushUpdates();
      w->View()->FinishDrawing();
    }
  };
  settle();
  EXPECT_EQ(window->View()->CacheRenders(), renders);
  EXPECT_EQ(first->View()->CacheRenders(), firstRenders);

  form->Tools().Table().Records[0].ToolColor = 0x0000FF;  // pen 1, and the values of pen 3
  form->RefreshAllWindows(0);
  settle();
  EXPECT_GT(window->View()->CacheRenders(), renders);
  EXPECT_GT(first->View()->CacheRenders(), firstRenders);
  for (int i = 0; i < window->Document().Count(); ++i) EXPECT_EQ(window->Document().Objects(i)->Color, 0x0000FFu) << i;
}

TEST_F(EditorProgram, PlugInsReadTheirFilesAndAnImportEndedInThePlugInClosesItsWindow) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(fs::path(std::getenv("STROVEX_BIN_DIR")) / "PlugIns", folder + "PlugIns");
  form->FormCreate();
  EXPECT_TRUE(form->OpenWindow().NameFilters().contains("AutoCAD DXF files (*.dxf *.DXF)"))
      << form->OpenWindow().NameFilters().join(";;").toStdString();
  const std::string program = Write("part.tap", "G0 X0 Y0\nG1 X10 Y0\nG1 X10 Y5\nM30\n");

  // The operator cancels the G-code plug-in's preview: the new window goes without a message.
  WhenModal<QDialog>([](QDialog& preview) { Child<QPushButton>(preview, "bCancel")->click(); });
  EXPECT_EQ(form->OpenVectorFile(program), nullptr);
  DeleteClosedWindows();
  EXPECT_TRUE(form->DocumentWindows().isEmpty());
  EXPECT_TRUE(ui.errors.isEmpty());

  // Confirmed, with the program's moves on the editor's first tool, the drawing is laid out in its work
  // space with the document's margins.
  WhenModal<QDialog>([](QDialog& preview) {
    Child<QPushButton>(preview, "bContinue")->click();
    WhenModal<QDialog>(AnswerToolsDialog);
  });
  TmdiVectorWnd* window = form->OpenVectorFile(program);
  ASSERT_NE(window, nullptr);
  const TPolyLines& document = window->Document();
  ASSERT_EQ(document.Count(), 1);
  EXPECT_EQ(document.Objects(0)->ToolNumber, 1);
  EXPECT_EQ(document.PageWidth, 2 * config.cXOffset + 400);
  EXPECT_EQ(document.PageHeight, 2 * config.cYOffset + 200);
  EXPECT_FALSE(window->Changed());
}

// What an operator can do to leave a plug-in's windows says nothing more: the G-code preview's Cancel and
// Escape end the import without a message, and the "Tools" dialog of either plug-in stays up on Escape
// and on a close request, without a message, until Continue.
TEST_F(EditorProgram, LeavingAPlugInsWindowsGivesNoMessage) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(fs::path(std::getenv("STROVEX_BIN_DIR")) / "PlugIns", folder + "PlugIns");
  form->FormCreate();
  const std::string program = Write("part.tap", "G0 X0 Y0\nG1 X10 Y0\nG1 X10 Y5\nM30\n");
  const std::string drawing =
      Write("part.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n62\n1\n10\n0\n20\n0\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n");

  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_unknown}) {
    WhenModal<QDialog>([key](QDialog& preview) {
      if (key == Qt::Key_unknown)
        Child<QPushButton>(preview, "bCancel")->click();
      else
        QTest::keyClick(&preview, key);
    });
    EXPECT_EQ(form->OpenVectorFile(program), nullptr);
  }

  const auto stayingTools = [](QDialog& tools) {
    QTest::keyClick(&tools, Qt::Key_Escape);
    tools.close();
    QApplication::processEvents();
    EXPECT_TRUE(tools.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &tools) << "no message over the dialog";
    AnswerToolsDialog(tools);
  };
  WhenModal<QDialog>([&](QDialog& preview) {
    Child<QPushButton>(preview, "bContinue")->click();
    WhenModal<QDialog>(stayingTools);
  });
  EXPECT_NE(form->OpenVectorFile(program), nullptr);
  WhenModal<QDialog>(stayingTools);
  EXPECT_NE(form->OpenVectorFile(drawing), nullptr);
  DeleteClosedWindows();
  EXPECT_EQ(form->DocumentWindows().size(), 2);
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

// The sample drawings the README points a new user to open as they are.
TEST_F(EditorProgram, TheSampleDrawingsOpen) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(fs::path(std::getenv("STROVEX_BIN_DIR")) / "PlugIns", folder + "PlugIns");
  form->FormCreate();
  const std::string samples = std::string(std::getenv("STROVEX_SOURCE_DIR")) + "/samples/";
  const TmdiVectorWnd* plate = form->OpenVectorFile(samples + "nameplate.plt");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->Document().Count(), 7);  // outline, circle, arrow, four drill holes
  WhenModal<QDialog>(AnswerToolsDialog);
  const TmdiVectorWnd* bracket = form->OpenVectorFile(samples + "bracket.dxf");
  ASSERT_NE(bracket, nullptr);
  EXPECT_EQ(bracket->Document().Count(), 4);  // outline, two holes, a drill
  WhenModal<QDialog>([](QDialog& preview) {
    Child<QPushButton>(preview, "bContinue")->click();
    WhenModal<QDialog>(AnswerToolsDialog);
  });
  TmdiVectorWnd* frame = form->OpenVectorFile(samples + "frame.tap");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Document().Count(), 3);  // the frame and two slots
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
  EXPECT_EQ(form->DocumentWindows().size(), 3);
  // An imported drawing counts as saved as it was opened (its geometry taken while the work space was
  // laid around it), and the first change of it counts.
  EXPECT_FALSE(plate->Changed());
  EXPECT_FALSE(bracket->Changed());
  EXPECT_FALSE(frame->Changed());
  TGrVertex& corner = *static_cast<TGrPolyLine*>(frame->Document().Objects(0))->Vertex(40);
  const double x = corner.X;
  corner.SetX(x + 0.25);
  EXPECT_TRUE(frame->Changed());
  corner.SetX(x);
  EXPECT_FALSE(frame->Changed());
}

// Each new drawing's window opens whole inside the frame's area, cascaded from the one before it while
// there is room, and the first again at the top left corner once there is none.
TEST_F(EditorProgram, NewWindowsOpenInsideTheAreaCascaded) {
  const QRect area = form->MdiArea()->viewport()->rect();
  QList<QRect> places;
  for (int i = 0; i < 12; ++i) {
    New();
    places << form->MdiArea()->activeSubWindow()->geometry();
    SCOPED_TRACE(i);
    EXPECT_TRUE(area.contains(places.back())) << places.back().left() << ", " << places.back().top();
  }
  EXPECT_EQ(places.front().topLeft(), QPoint(0, 0));
  EXPECT_GT(places[1].left(), 0);
  EXPECT_EQ(places[1].left(), places[1].top());
  EXPECT_GT(places.lastIndexOf(places.front()), 0) << "back at the corner once the cascade reached the area's edge";
}

// A closed drawing's memory goes back to the system, not only to the allocator's free lists: once its
// window is gone the process is about as large as before the drawing was opened.
TEST_F(EditorProgram, AClosedDrawingsMemoryGoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory in quarantine";
#endif
  std::string file;
  {
    // 250,000 vertices in 5,000 polylines, as a plotter writes them.
    std::string text = "IN;SP1;";
    for (int line = 0; line < 5000; ++line) {
      const int x = line % 100 * 50, y = line / 100 * 50;
      text += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD";
      for (int i = 1; i < 50; ++i) text += (i > 1 ? "," : "") + std::to_string(x + i) + "," + std::to_string(y + i % 2);
      text += ";";
    }
    file = Write("large.plt", text);
  }
  // A small drawing opened and closed first makes what the first window keeps for the program's life
  // (fonts, icons, caches), and what earlier tests freed goes back: the drawing's memory alone shows.
  OpenSquares()->parentWidget()->close();
  DeleteClosedWindows();
  WaitForDisposals(*form);
  const double before = ResidentBytes();
  TmdiVectorWnd* window = form->OpenVectorFile(file);
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  const double open = ResidentBytes();
  ASSERT_GT(open - before, 10e6) << "the drawing's memory shows in the process's size";
  window->parentWidget()->close();
  DeleteClosedWindows();
  WaitForDisposals(*form);
  const double after = ResidentBytes();
  EXPECT_LT(after - before, (open - before) / 4)
      << "resident MB before the open " << before / 1e6 << ", open " << open / 1e6 << ", after the close " << after / 1e6;
}

// A plotter file of many two-point objects, as a cutting plotter writes short strokes.
std::string ManyStrokes(int count) {
  std::string text = "IN;SP1;";
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string(i % 500 * 20), y = std::to_string(i / 500 * 20);
    text += "PU" + x + "," + y + ";PD" + x + "7," + y + ";";
  }
  return text;
}

// The frame's close button pressed while a drawing opens (the request comes while the open hands
// control to the event loop) waits until the drawing is open, then closes the frame.
TEST_F(EditorProgram, ClosingTheFrameDuringAnOpenWaitsForTheDrawing) {
  const std::string file = Write("many.plt", ManyStrokes(20000));
  QTimer::singleShot(0, form.get(), [this] { form->close(); });
  TmdiVectorWnd* window = form->OpenVectorFile(file);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Document().Count(), 20000);
  EXPECT_TRUE(form->isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ui.questions.isEmpty()) << "the drawing is as it was opened";
}

// An error box that runs the event loop while it is up, as the desktop's does.
struct TModalErrorBox : TTestUiServices {
  std::function<void()> shown;
  void ShowError(QWidget* owner, const QString& text) override {
    TTestUiServices::ShowError(owner, text);
    QApplication::processEvents();
    if (shown) shown();
  }
};

// A close of the frame requested during an open that a window follows ("Missing Tools", the error box
// of a file that gives nothing to draw) waits for that window too, then closes the frame.
TEST_F(EditorProgram, ClosingTheFrameDuringAnOpenTakesEffectAfterTheWindowThatFollows) {
  // Pen 3 has no tool: "Missing Tools" follows the open.
  std::string strokes = ManyStrokes(20000);
  strokes.replace(strokes.find("SP1"), 3, "SP3");
  const std::string pens = Write("pens.plt", strokes);
  bool visibleMeanwhile = false;
  QTimer::singleShot(0, form.get(), [this] { form->close(); });
  WhenModal<TfNotExistForm>([&](TfNotExistForm& missing) {
    QApplication::processEvents();
    visibleMeanwhile = form->isVisible();
    missing.reject();
  });
  ASSERT_NE(form->OpenVectorFile(pens), nullptr);
  EXPECT_TRUE(visibleMeanwhile);
  QApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join("\n").toStdString();

  // Pen-up moves to one point only: nothing to draw, said in the error box once the file is read.
  forms_test::Activate(*form);
  std::string moves = "IN;SP1;";
  for (int i = 0; i < 300000; ++i) moves += "PU10,10;";
  const std::string empty = Write("moves.plt", moves);
  QStringList errors;
  {
    TModalErrorBox box;
    box.shown = [&] { visibleMeanwhile = form->isVisible(); };
    visibleMeanwhile = false;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      ChooseFile(dialog, QString::fromStdString(empty));
      // After the Open window's own loop has ended.
      QTimer::singleShot(20, form.get(), [this] { form->close(); });
    });
    form->FileOpen1->trigger();
    errors = box.errors;
  }
  SetUiServices(&ui);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("The file \"" + QString::fromStdString(empty) + "\" holds nothing")) << errors[0].toStdString();
  EXPECT_TRUE(visibleMeanwhile);
  QApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
}

// Closing a drawing takes its window away at once; its memory is freed afterwards, from the event loop.
TEST_F(EditorProgram, AClosedDrawingsWindowGoesAtOnceAndItsMemoryAfterwards) {
  TmdiVectorWnd* window = form->OpenVectorFile(Write("many.plt", ManyStrokes(20000)));
  ASSERT_NE(window, nullptr);
  window->parentWidget()->close();
  DeleteClosedWindows();
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(form->Disposals().Pending());
  WaitForDisposals(*form);

  window = form->OpenVectorFile(Write("many.plt", ManyStrokes(20000)));
  ASSERT_NE(window, nullptr);
  window->parentWidget()->close();
  DeleteClosedWindows();
  form->Disposals().Finish();
  EXPECT_FALSE(form->Disposals().Pending());
}

// One polyline of 300,300 vertices in rows across a square, more than a view lists at once: its
// stroke goes to the view's stroke thread.
std::string DenseRows() {
  std::string text = "IN;SP1;PU0,0;PD";
  for (int i = 1; i < 300300; ++i) {
    const int row = i / 1001, column = i % 1001, x = row % 2 == 0 ? column : 1000 - column;
    text += (i > 1 ? "," : "") + std::to_string(x) + "," + std::to_string(row * 3 + 2 * (x % 2));
  }
  return text + ";PU;";
}

// Runs the event loop until the window's view strokes on its thread; false when it never does.
bool UntilStroking(TmdiVectorWnd& window) {
  for (int turn = 0; turn < 100000 && window.View()->DrawingPending(); ++turn) {
    QApplication::processEvents();
    if (TBackgroundStroke::StrokesHeld() > 0) return true;
  }
  return false;
}

// A drawing closed, and the frame destroyed, while a stroke is drawn leave no stroke running.
TEST_F(EditorProgram, ClosingADrawingOrTheFrameMidStrokeLeavesNoStrokeRunning) {
  const std::string file = Write("dense.plt", DenseRows());
  TmdiVectorWnd* window = form->OpenVectorFile(file);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(UntilStroking(*window));
  window->parentWidget()->close();
  DeleteClosedWindows();
  EXPECT_EQ(TBackgroundStroke::StrokesHeld(), 0);
  EXPECT_EQ(TBackgroundStroke::StrokesDrawing(), 0);

  window = form->OpenVectorFile(file);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(UntilStroking(*window));
  form.reset();
  EXPECT_EQ(TBackgroundStroke::StrokesHeld(), 0);
  EXPECT_EQ(TBackgroundStroke::StrokesDrawing(), 0);
}

TEST_F(EditorProgram, TheActiveWindowsMenusStandBetweenFileAndWindow) {
  EXPECT_EQ(MenuTitles(*form), QStringList({"File", "Window", "Help"}));
  TmdiVectorWnd* first = New();
  TmdiVectorWnd* second = New();
  EXPECT_EQ(MenuTitles(*form), QStringList({"File", "View", "Edit", "Service", "Window", "Help"}));
  EXPECT_EQ(form->menuBar()->actions()[1]->menu(), second->Menus()[0]);
  MakeActive(first);
  EXPECT_EQ(MenuTitles(*form), QStringList({"File", "View", "Edit", "Service", "Window", "Help"}));
  EXPECT_EQ(form->menuBar()->actions()[2]->menu(), first->Menus()[1]);
  form->MdiArea()->closeAllSubWindows();
  DeleteClosedWindows();
  EXPECT_EQ(MenuTitles(*form), QStringList({"File", "Window", "Help"}));
}

TEST_F(EditorProgram, ShortcutsActOnTheActiveDrawingOnly) {
  TmdiVectorWnd* first = New();
  TmdiVectorWnd* second = New();
  PressKey(Qt::Key_F4);
  EXPECT_TRUE(second->acMouseModeScroll->isChecked());
  EXPECT_EQ(second->View()->MouseMode(), TVectorsView::mmScroll);
  EXPECT_TRUE(first->acMouseModeArrow->isChecked());

  MakeActive(first);
  PressKey(Qt::Key_F5);
  EXPECT_EQ(first->View()->MouseMode(), TVectorsView::mmZoom);
  EXPECT_EQ(second->View()->MouseMode(), TVectorsView::mmScroll);

  ui.answer = QMessageBox::Cancel;
  PressKey(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ui.questions, QStringList{"Confirm: Do you want select all objects"});
  PressKey(Qt::Key_F8);
  EXPECT_TRUE(first->acEditMode->isChecked());
  EXPECT_FALSE(second->acEditMode->isChecked());
}

TEST_F(EditorProgram, TheCursorPositionIsShownByTheActiveWindowOnly) {
  TmdiVectorWnd* first = New();
  TmdiVectorWnd* second = New();
  TPolyLines& document = second->Document();
  document.SetPageHeight(400);
  second->SetWindowZoom(2);
  emit second->View()->CursorMoved(100, 50);
  EXPECT_EQ(Panel(second, 0), "Y  375, X   50");
  emit first->View()->CursorMoved(100, 50);
  EXPECT_EQ(Panel(first, 0), "");

  second->acViewRullerInMM->trigger();
  EXPECT_TRUE(config.RullerInMM);
  EXPECT_EQ(Panel(second, 3), "Scale = mm");
  emit second->View()->CursorMoved(100, 50);
  EXPECT_EQ(Panel(second, 0), "Y 9.3750, X 1.2500");
}

TEST_F(EditorProgram, ConfirmedSettingsAreSavedAndEveryWindowFollowsThem) {
  New();
  New();
  WhenModal<TSettingsForm>([](TSettingsForm& window) {
    Child<QLineEdit>(window, "ePpointsPerMm")->setText("80");
    Child<QLineEdit>(window, "eXOffset")->setText("30");
    Child<QRadioButton>(window, "rgbRullersItem0")->setChecked(true);
    Child<QPushButton>(window, "Button1")->click();
  });
  PressKey(Qt::Key_F9);
  TPLTEditorConfig stored;
  stored.Load();
  EXPECT_EQ(stored.cPointsPerMm, 80);
  EXPECT_EQ(stored.cXOffset, 30);
  EXPECT_TRUE(stored.RullerInMM);
  EXPECT_EQ(stored.cCatchDotsPerSegment, 2);
  for (TmdiVectorWnd* window : form->DocumentWindows()) {
    EXPECT_EQ(Panel(window, 3), "Scale = mm");
    EXPECT_TRUE(window->acViewRullerInMM->isChecked());
  }

  // Cancel changes nothing, in memory or in the store.
  WhenModal<TSettingsForm>([](TSettingsForm& window) {
    Child<QLineEdit>(window, "ePpointsPerMm")->setText("90");
    Child<QRadioButton>(window, "rgbRullersItem1")->setChecked(true);
    Child<QPushButton>(window, "Button2")->click();
  });
  form->acSettings->trigger();
  EXPECT_EQ(config.cPointsPerMm, 80);
  stored.Load();
  EXPECT_EQ(stored.cPointsPerMm, 80);
  EXPECT_TRUE(stored.RullerInMM);
}

TEST_F(EditorProgram, TheToolWindowSavesTheTableAndEveryDrawingTakesItsTools) {
  const std::string toolFile = folder + "ToolsOpt.cds";
  {
    TToolTable table;
    table.Records = {testing_support::MakeTool(1, 1), testing_support::MakeTool(2, 2, 1.5)};
    table.SetToolFile(toolFile);
    table.SaveToolTable();
  }
  form->Tools().LoadFromProgramFolder(folder);
  TmdiVectorWnd* window = OpenSquares();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Document().Objects(0)->ToolDiameter, 0.5);

  const auto editFirstTool = [](const char* diameter) {
    WhenModal<TfToolsOptions>([diameter](TfToolsOptions& tools) {
      tools.List()->setCurrentCell(0, 0);
      tools.List()->selectRow(0);
      WhenModal<TFChangeTool>([diameter](TFChangeTool& editor) {
        Child<QLineEdit>(editor, "eToolDiameter")->setText(diameter);
        Child<QPushButton>(editor, "bApply")->click();
      });
      tools.acEditToolExecute();
      Child<QPushButton>(tools, "BitBtnOk")->click();
      if (tools.isVisible()) tools.reject();
    });
  };
  editFirstTool("2");
  PressKey(Qt::Key_F9, Qt::AltModifier);
  TToolTable saved;
  saved.SetToolFile(toolFile);
  saved.LoadToolTable();
  ASSERT_EQ(saved.Records.size(), 2u);
  EXPECT_EQ(saved.Records[0].ToolDiameter, 2);
  EXPECT_EQ(window->Document().Objects(0)->ToolDiameter, 2);

  // A save that fails is reported, and the file keeps the table it had.
  const std::string before = test_support::ReadFile(toolFile);
  std::filesystem::create_directory(toolFile + ".tmp");
  editFirstTool("3");
  form->acChangeToolSettings->trigger();
  ASSERT_EQ(ui.errors.size(), 1);
  EXPECT_TRUE(ui.errors.front().startsWith("Cannot create")) << ui.errors.front().toStdString();
  EXPECT_EQ(test_support::ReadFile(toolFile), before);
  EXPECT_EQ(window->Document().Objects(0)->ToolDiameter, 2);
}

// Receives the URLs the desktop would open.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls << url; }
};

TEST_F(EditorProgram, HelpShowsTheHelpFileBesideTheProgram) {
  PressKey(Qt::Key_F1);
  EXPECT_EQ(ui.errors, QStringList{QString::fromStdString("Help file \"" + folder + "Editor.chm\" not found!")});

  TUrlRecorder recorder;
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  Write("Editor.chm", "help");
  form->acHelp->trigger();
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder + "Editor.chm"))});
  EXPECT_EQ(ui.errors.size(), 1);
}

TEST_F(EditorProgram, TheAboutBoxShowsTheProgramsTitle) {
  WhenModal<TAboutBox>([](TAboutBox& box) {
    EXPECT_EQ(box.windowTitle(), "About");
    QStringList labels;
    for (const QLabel* label : box.findChildren<QLabel*>()) labels << label->text();
    // This test program has no version block: the label keeps its design text.
    EXPECT_EQ(labels, QStringList({"Strovex CNC", "Viewer", "Version 2.1"}));
    box.accept();
  });
  form->HelpAbout1->trigger();
}

TEST_F(EditorProgram, TilingSharesTheAreaInRowsOrColumns) {
  New();
  New();
  const QSize area = form->MdiArea()->viewport()->size();
  QList<QMdiSubWindow*> windows = form->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  form->WindowTileVertical1->trigger();
  const QRect left = windows[0]->geometry(), right = windows[1]->geometry();
  EXPECT_EQ(left.top(), 0);
  EXPECT_EQ(right.top(), 0);
  EXPECT_EQ(left.height(), area.height());
  EXPECT_EQ(left.width() + right.width(), area.width());
  EXPECT_NE(left.left(), right.left());

  form->WindowTileHorizontal1->trigger();
  EXPECT_EQ(windows[0]->geometry().width(), area.width());
  EXPECT_EQ(windows[0]->geometry().height() + windows[1]->geometry().height(), area.height());
  EXPECT_NE(windows[0]->geometry().top(), windows[1]->geometry().top());

  form->WindowMinimizeAll1->trigger();
  for (QMdiSubWindow* window : windows) {
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(window->geometry().bottom(), area.height() - 1);
  }
  SaveScreenshot(form.get(), "frame-minimized");
}

TEST_F(EditorProgram, ClosingTheProgramOffersEveryChangedDrawingForSaving) {
  New();
  TmdiVectorWnd* changed = OpenSquares();
  changed->Document().Objects(0)->SetZStep(0.5);
  ui.answer = QMessageBox::Cancel;
  EXPECT_FALSE(form->close());
  EXPECT_EQ(ui.questions.size(), 1);
  EXPECT_TRUE(ui.questions.front().contains("squares.plt")) << ui.questions.front().toStdString();
  EXPECT_EQ(form->DocumentWindows().size(), 2);

  ui.answer = QMessageBox::No;
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ui.questions.size(), 2);
}

TEST_F(EditorProgram, TheFrameWithTwoDrawings) {
  form->resize(1200, 960);
  OpenSquares();
  TmdiVectorWnd* second = OpenSquares("second.plt");
  form->WindowTileHorizontal1->trigger();
  for (TmdiVectorWnd* window : form->DocumentWindows()) window->acActualScaleAllPage->trigger();
  second->Document().Selects.Add(second->Document().Objects(0));
  second->acEditMode->trigger();
  QApplication::processEvents();
  SaveScreenshot(form.get(), "frame-two-documents");
  EXPECT_GT(second->CommandList()->List()->model()->rowCount(), 0);
}

}  // namespace
}  // namespace strovex

#include "TMainFormTest.moc"
