#include "controller/ui/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <stdexcept>

#include "controller/tests/SpoolFixture.h"
#include "controller/ui/ControllerStartup.h"
#include "controller/ui/TShowRequestServer.h"
#include "controller/ui/TControllerDialogs.h"
#include "controller/ui/TDesktopDialogs.h"
#include "controller/ui/TMyPortSender.h"
#include "controller/ui/TfChangeTool.h"
#include "controller/PortUnit.h"
#include "controller/Rdtsc.h"
#include "controller/SimulatedPort.h"
#include "controller/TArchiveLog.h"
#include "jobs/SimulatedWiring.h"
#include "platform/portio/SimulatedMachine.h"
#include "platform/portio/VirtualClock.h"
#include "foundation/ITrayIcon.h"
#include "foundation/TAboutBox.h"
#include "foundation/ITrayIconHost.h"
#include "foundation/tests/TestUiServices.h"
#include "jobs/TManagerConfig.h"
#include "platform/InstanceLock.h"

namespace strovex {
namespace {

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class TTestTrayHost : public ITrayIconHost {
 public:
  explicit TTestTrayHost(bool available) : FAvailable(available) {}
  bool Add(const QIcon&, const QString&) override { return FAvailable; }
  void Modify(const QIcon&, const QString&) override {}
  void Remove() override {}
  QPoint CursorPos() const override { return {}; }
  void PopupMenu(QMenu&, const QPoint&) override {}

 private:
  bool FAvailable;
};

class TTestDialogs : public TControllerDialogs {
 public:
  bool RunOptions(QWidget*) override { return false; }
  void ShowReports(QWidget*) override {}
  bool PauseDialog(QWidget*) override {
    ++pauses;
    if (pauseFails) throw std::runtime_error("The port is not open");
    if (onPause) onPause();
    return stopOnPause;
  }
  void JogScreen(QWidget*) override {
    ++jogs;
    if (onJog) onJog();
  }
  bool ToolChange(int, TPortSender&) override { return true; }
  int pauses = 0;
  int jogs = 0;
  bool stopOnPause = true;
  bool pauseFails = false;
  std::function<void()> onJog;
  std::function<void()> onPause;
};

// Hands the window a scripted sender that the test keeps a hold of.
class TSenderHandle : public TJobRunner {
 public:
  explicit TSenderHandle(test_support::TScriptedRunner& runner) : FRunner(runner) {}
  bool Idle() const override { return FRunner.Idle(); }
  bool Stopped() const override { return FRunner.Stopped(); }
  void ProcessFile(const std::string& path) override { FRunner.ProcessFile(path); }
  void SetStopped(bool stopped) override { FRunner.SetStopped(stopped); }
  void Hold() override { FRunner.Hold(); }
  void Release() override { FRunner.Release(); }

 private:
  test_support::TScriptedRunner& FRunner;
};

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_support::MakeTempFolder();
    AppDir = root;
    config = std::make_unique<TManagerConfig>();
    config->Reset();
    config->SpoolDir = root + "spool";
    config->TempSpoolDir = root + "TempSpool";
    config->ArchiveSpoolDir = root + "ArchiveSool";
    config->SearchInterval = 5;
    log = std::make_unique<test_support::TRecordingLog>(root);
  }
  void TearDown() override { form.reset(); }

  void Create(bool trayAvailable = false) {
    TMainFormServices services{*log,
                               *config,
                               dialogs,
                               [this](TMainForm&) { return std::make_unique<TSenderHandle>(runner); },
                               [this] {
                                 ++portOpens;
                                 if (portFails) throw std::runtime_error("IO.DLL has not strarted! Try again or use TVICHW32!");
                               },
                               std::make_unique<TTestTrayHost>(trayAvailable),
                               [this] { return portSimulated; }};
    form = std::make_unique<TMainForm>(std::move(services));
    form->FormCreate();
  }
  template <class T>
  T* Child(const char* name) const {
    return form->findChild<T*>(name);
  }
  QString ErrorsText() const { return Child<QPlainTextEdit>("mmErrors")->toPlainText(); }

  std::string root;
  std::unique_ptr<TManagerConfig> config;
  std::unique_ptr<test_support::TRecordingLog> log;
  test_support::TScriptedRunner runner;
  TTestDialogs dialogs;
  TTestUiServices ui;
  int portOpens = 0;
  bool portFails = false;
  bool portSimulated = true;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, StartUpMakesTheFoldersOpensThePortAndStartsSearching) {
  config->BeginSearchAfterLoad = true;
  Create();
  for (const auto& folder : {config->SpoolDir, config->TempSpoolDir, config->ArchiveSpoolDir})
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_TRUE(log->Has(" [*] The directory \"" + config->SpoolDir + "\" has been created!"));
  EXPECT_EQ(portOpens, 1);
  EXPECT_TRUE(form->Pickup().Searching());
  EXPECT_TRUE(Child<QTimer>("timerDetail")->isActive());
  EXPECT_EQ(Child<QProgressBar>("pbSearch")->maximum(), 5);
  EXPECT_EQ(form->TrayIcon().Hint(), "Strovex CNC Manager (Searching)");
  EXPECT_FALSE(Child<QAction>("acOptions")->isEnabled());
  EXPECT_EQ(Child<QListWidget>("flbSpool")->toolTip().toStdString(), config->SpoolDir);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Child<QLineEdit>("edCurrentFile")->text(), "none");
}

TEST_F(MainFormTest, UnfinishedJobFilesSwitchSearchingOffWithAWarning) {
  config->BeginSearchAfterLoad = true;
  std::filesystem::create_directory(config->TempSpoolDir);
  test_support::WriteFile(config->TempSpoolDir + "/left.kf", "x");
  Create();
  EXPECT_FALSE(form->Pickup().Searching());
  ASSERT_EQ(ui.warnings.size(), 1);
  EXPECT_TRUE(ui.warnings[0].startsWith("Warning: Searching stoped !\nThere are incompleate *.kf files"));
  EXPECT_EQ(Child<QListWidget>("flbTempSpool")->count(), 1);
  EXPECT_EQ(Child<QListWidget>("flbTempSpool")->palette().color(QPalette::Base), QColor(0xEC, 0xD0, 0xCC));
}

TEST_F(MainFormTest, APortThatDoesNotOpenIsShownAndLeavesTheWindowUsable) {
  config->BeginSearchAfterLoad = true;
  portFails = true;
  Create();
  EXPECT_TRUE(ErrorsText().startsWith("IO.DLL has not strarted! Try again or use TVICHW32!"));
  EXPECT_EQ(Child<QTabWidget>("pcPages")->currentIndex(), 2);
  EXPECT_FALSE(form->Pickup().Searching());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(form->TrayIcon().Hint(), "Strovex CNC Manager (Error!)");
  EXPECT_TRUE(log->Has("   --- Exception ---"));
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, AFailedJobIsTheFirstErrorLineWithTheErrorSignal) {
  Create(true);
  std::filesystem::create_directory(config->TempSpoolDir);
  test_support::WriteFile(config->TempSpoolDir + "/a.kf", "x");
  runner.job = [](const std::string&) { throw std::runtime_error("Error processing (file \"a.kf\")\r\nError: bad"); };
  form->Pickup().ProcessJob(config->TempSpoolDir + "/a.kf");
  EXPECT_TRUE(ErrorsText().startsWith("Error processing (file \"a.kf\")\nError: bad\n"));
  EXPECT_EQ(Child<QTabWidget>("pcPages")->currentIndex(), 2);
  EXPECT_EQ(form->TrayIcon().Hint(), "Strovex CNC Manager (Error!)");
  EXPECT_TRUE(form->TrayIcon().Animated());
  // The next setting of the searching state ends the error signal.
  Child<QAction>("acSearchRun")->trigger();
  EXPECT_EQ(form->TrayIcon().Hint(), "Strovex CNC Manager (Searching)");
  EXPECT_FALSE(form->TrayIcon().Animated());
}

// The pause holds the machine while its window is open. A job once stopped stays stopped: a later pause
// (F8 pressed again while the job ends) neither opens nor sets it going again.
TEST_F(MainFormTest, PauseActsOnlyWhileAJobRunsAndHoldsTheMachineMeanwhile) {
  Create();
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_EQ(dialogs.pauses, 0);
  runner.idle = false;
  int heldDuringThePause = 0;
  dialogs.onPause = [&] { heldDuringThePause = runner.held; };
  dialogs.stopOnPause = false;
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_EQ(heldDuringThePause, 1);
  EXPECT_EQ(runner.held, 0);
  EXPECT_FALSE(runner.stopped);

  dialogs.stopOnPause = true;
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_EQ(dialogs.pauses, 2);
  EXPECT_TRUE(runner.stopped);
  EXPECT_EQ(runner.heldWhenStopped, 1);
  dialogs.stopOnPause = false;
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_EQ(dialogs.pauses, 2);
  EXPECT_TRUE(runner.stopped);
  EXPECT_EQ(runner.held, 0);
}

TEST_F(MainFormTest, AnErrorInsideARunningJobLeavesTheJobActionsLocked) {
  Create();
  std::filesystem::create_directories(config->TempSpoolDir);
  test_support::WriteFile(config->TempSpoolDir + "/a.kf", "x");
  dialogs.pauseFails = true;
  const char* const locked[] = {"acOpenAndPrint", "acOptions", "acViewReports", "acShowJogScreen"};
  std::vector<std::string> enabledInside;
  runner.job = [&](const std::string&) {
    // The job pumps messages: the pause key is handled and its dialog fails.
    Child<QAction>("acStopProcessing")->trigger();
    for (const char* name : locked)
      if (Child<QAction>(name)->isEnabled()) enabledInside.push_back(name);
  };
  form->Pickup().ProcessJob(config->TempSpoolDir + "/a.kf");
  EXPECT_TRUE(ErrorsText().startsWith("The port is not open"));
  // A second job, the options (which reopen the port) or the jog screen must not start under a running job.
  EXPECT_EQ(enabledInside, std::vector<std::string>{});
  for (const char* name : locked) EXPECT_EQ(Child<QAction>(name)->isEnabled(), !form->Pickup().Searching()) << name;
}

TEST_F(MainFormTest, APauseWhoseDialogFailsStopsTheJob) {
  Create();
  runner.idle = false;
  dialogs.stopOnPause = false;
  dialogs.pauseFails = true;
  // The operator asked the machine to wait; without the dialog's answer the job must not go on.
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_TRUE(runner.stopped);
  EXPECT_TRUE(ErrorsText().startsWith("The port is not open"));
}

TEST_F(MainFormTest, ExitAsksAndDuringAJobAsksToStopIt) {
  Create();
  ui.answer = QMessageBox::No;
  Child<QAction>("acExit")->trigger();
  EXPECT_EQ(ui.questions, QStringList{"Confirm: Do you want to close the Strovex CNC Manager?"});
  EXPECT_TRUE(form->isVisible());

  runner.idle = false;
  Child<QAction>("acExit")->trigger();
  EXPECT_EQ(ui.questions.back(), "Confirm: A job is running. Do you want to stop it?");
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_FALSE(runner.stopped);
  EXPECT_EQ(runner.held, 0);
  EXPECT_TRUE(form->isVisible());

  runner.idle = true;
  ui.answer = QMessageBox::Yes;
  Child<QAction>("acExit")->trigger();
  EXPECT_FALSE(form->isVisible());
}

// Yes to the exit question during a pause has stopped the job; the pause that ends with the program
// must not set it going again.
TEST_F(MainFormTest, AnExitDuringAPauseKeepsTheJobStopped) {
  Create();
  runner.idle = false;
  dialogs.stopOnPause = false;
  dialogs.onPause = [&] { Child<QAction>("acExit")->trigger(); };
  Child<QAction>("acStopProcessing")->trigger();
  EXPECT_EQ(ui.questions, QStringList{"Confirm: A job is running. Do you want to stop it?"});
  EXPECT_TRUE(runner.stopped);
  EXPECT_FALSE(form->isVisible());
}

// The about box opens beside a running job without a message loop of its own: the job's next command does
// not wait for it, F8 pauses the job from the box as from the main window, F1 again brings the same box
// forward, and Esc closes it for good.
TEST_F(MainFormTest, TheAboutBoxLeavesARunningJobAndItsPauseGoing) {
  Create();
  runner.idle = false;
  dialogs.stopOnPause = false;
  bool heldTheCaller = false;
  // A box with a loop of its own would hold the trigger below until it closes; it is closed here then.
  QTimer::singleShot(2000, form.get(), [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      heldTheCaller = true;
      modal->close();
    }
  });
  Child<QAction>("acAbout")->trigger();
  EXPECT_FALSE(heldTheCaller);
  const QList<TAboutBox*> boxes = form->findChildren<TAboutBox*>();
  ASSERT_EQ(boxes.size(), 1);
  TAboutBox* box = boxes.front();
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());

  QApplication::setActiveWindow(box);
  QTest::keyClick(box, Qt::Key_F8);
  EXPECT_EQ(dialogs.pauses, 1);
  Child<QAction>("acAbout")->trigger();
  EXPECT_EQ(form->findChildren<TAboutBox*>().size(), 1);

  QTest::keyClick(box, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form->findChildren<TAboutBox*>().isEmpty());
}

// A question (a modal window) open while searching is on: no job starts inside its message loop, where the
// main window and its pause key would be blocked until it is answered. The job starts once it is answered.
TEST_F(MainFormTest, NoJobStartsWhileAQuestionIsOpen) {
  config->SearchInterval = 0;
  Create();
  Child<QTimer>("timerDetail")->setInterval(10);
  form->Pickup().SetSearching(true);
  test_support::WriteFile(config->SpoolDir + "/a.kf", "x");
  QMessageBox question(QMessageBox::Question, "Confirm", "Do you want to close the Strovex CNC Manager?",
                       QMessageBox::Yes | QMessageBox::No, form.get());
  QTimer::singleShot(500, &question, [&] { question.done(QMessageBox::No); });
  question.exec();
  EXPECT_TRUE(runner.runs.empty()) << "a job ran inside the question";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runner.runs.empty() && std::chrono::steady_clock::now() < end) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(runner.runs.size(), 1u);
}

TEST_F(MainFormTest, TheCloseBoxHidesOnlyWhereTheTrayIsAWayBack) {
  Create(true);
  ASSERT_TRUE(form->HidesToTray());
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ui.questions.isEmpty());
  Child<QAction>("acShow")->trigger();
  EXPECT_TRUE(form->isVisible());

  form.reset();
  Create(false);
  ui.answer = QMessageBox::No;
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ui.questions.size(), 1);
}

// Runs the message loop as the program does (hiding the last window does not end it) until the program
// ends, or gives up after a while.
int RunUntilTheProgramEnds(const std::function<void()>& operatorAction) {
  const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  giveUp.start(5000);
  QTimer::singleShot(0, operatorAction);
  const int result = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
  return result;
}

TEST_F(MainFormTest, YesToTheCloseQuestionEndsTheProgramFromTheCloseBoxAsFromExit) {
  const std::pair<const char*, std::function<void(TMainForm&)>> ways[] = {
      // A window manager's close request (the title bar's close, Alt+F4) reaches the window this way.
      {"close box", [](TMainForm& window) { window.windowHandle()->close(); }},
      {"Exit", [](TMainForm& window) { window.findChild<QAction*>("acExit")->trigger(); }},
  };
  for (const auto& [way, act] : ways) {
    SCOPED_TRACE(way);
    Create(false);  // no notification area to come back from
    ASSERT_TRUE(form->isVisible());
    ui.questions.clear();
    ui.answer = QMessageBox::Yes;
    EXPECT_EQ(RunUntilTheProgramEnds([&, act = act] { act(*form); }), 0);
    EXPECT_EQ(ui.questions, QStringList{"Confirm: Do you want to close the Strovex CNC Manager?"});
    EXPECT_FALSE(form->isVisible());
    form.reset();
  }
}

// A window of the job's own that refuses to close until it is answered, as the tool-change window does.
class TUnansweredWindow : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Closing during a job asks whether to stop it; Yes stops the job and ends the program once the job has
// returned, without a second close. Also while the job waits in a message loop of its own behind a
// window that cannot be closed, as during a tool change.
TEST_F(MainFormTest, YesToStopARunningJobStopsItAndEndsTheProgramInOneGo) {
  const struct {
    const char* name;
    bool waitsInALoop;
    std::function<void(TMainForm&)> act;
  } ways[] = {
      {"close box", false, [](TMainForm& window) { window.windowHandle()->close(); }},
      {"Exit", false, [](TMainForm& window) { window.findChild<QAction*>("acExit")->trigger(); }},
      {"close box during a tool change", true, [](TMainForm& window) { window.windowHandle()->close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Create(false);  // no notification area to come back from
    std::filesystem::create_directories(config->TempSpoolDir);
    const std::string job = config->TempSpoolDir + "/a.kf";
    test_support::WriteFile(job, "x");
    ui.questions.clear();
    ui.answer = QMessageBox::Yes;
    runner.stopped = false;
    bool visibleInside = false;
    runner.job = [&](const std::string&) {
      visibleInside = form->isVisible();
      QTimer::singleShot(0, [&] { way.act(*form); });
      if (way.waitsInALoop) {
        TUnansweredWindow window;
        window.show();
        QEventLoop wait;
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
      }
      // The job runs on, handling the window's events between its steps, until it is stopped.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (!runner.stopped && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    EXPECT_EQ(RunUntilTheProgramEnds([&] { form->Pickup().ProcessJob(job); }), 0);
    EXPECT_TRUE(visibleInside);
    EXPECT_EQ(ui.questions, QStringList{"Confirm: A job is running. Do you want to stop it?"});
    EXPECT_TRUE(runner.stopped);
    EXPECT_EQ(runner.heldWhenStopped, 1) << "the machine moved on while the question was open";
    EXPECT_EQ(runner.held, 0);
    EXPECT_TRUE(log->Has(" [!] The user stopped the processing of the file \"a.kf\""));
    EXPECT_TRUE(std::filesystem::exists(config->ArchiveSpoolDir + "/a.kf"));
    EXPECT_FALSE(form->isVisible());
    form.reset();
    std::filesystem::remove(config->ArchiveSpoolDir + "/a.kf");
  }
}

// This test program plays the running controller (the lock, the socket, the window); the real program
// is started a second time beside it.
TEST_F(MainFormTest, ASecondStartSaysSoEndsWithOneAndBringsTheRunningWindowToTheFront) {
  const std::string runtime = test_support::TempPath("run");
  std::filesystem::create_directory(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // What a killed instance left behind stands in nobody's way.
  test_support::WriteFile(TInstanceLock::SocketPath(ManagerInstanceLockName), "stale");
  TInstanceLock lock(ManagerInstanceLockName);
  ASSERT_TRUE(lock.Held());
  const std::unique_ptr<TShowRequestServer> laterStarts = ListenForLaterStarts();
  ASSERT_TRUE(laterStarts->Listening()) << laterStarts->ErrorString().toStdString();
  config->MinimazeInTheTray = true;
  Create(true);
  ASSERT_FALSE(form->isVisible());

  QProcess second;
  second.start(STROVEX_MANAGER_EXE, {});
  ASSERT_TRUE(second.waitForStarted(5000));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto done = [&] { return second.state() == QProcess::NotRunning && form->isActiveWindow(); };
  while (std::chrono::steady_clock::now() < end && !done()) {
    QApplication::processEvents();
    second.waitForFinished(10);
  }
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "StrovexCNCManager is already running.\n");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isActiveWindow());
}

TEST_F(MainFormTest, StartingInTheTrayNeedsATray) {
  config->MinimazeInTheTray = true;
  Create(true);
  EXPECT_FALSE(form->isVisible());
  form.reset();
  Create(false);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, ActionsCarryTheirCaptionsAndKeys) {
  Create();
  struct Row {
    const char* name;
    const char* text;
    const char* key;
  };
  const Row rows[] = {{"acOpenAndPrint", "Open and process file", "Ctrl+O"},
                      {"acOptions", "Options", "F9"},
                      {"acViewReports", "View reports", "Ctrl+R"},
                      {"acExit", "Exit", "Alt+X"},
                      {"acSearchRun", "Searching", "F4"},
                      {"acStopProcessing", "Pause", "F8"},
                      {"acRefrechLog", "Reload", "F5"},
                      {"acAbout", "ABOUT", "F1"},
                      {"acShowJogScreen", "Show Jog screen", "F12"},
                      {"acShow", "Open", ""},
                      {"acFPPrintFile", "Process file", ""},
                      {"acFPDeletefile", "Delete File", ""},
                      {"acUpdateFilePanels", "Refresh file lists", "Ctrl+F5"}};
  for (const Row& row : rows) {
    auto* action = Child<QAction>(row.name);
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_EQ(action->text(), row.text);
    EXPECT_EQ(action->shortcut().toString(), row.key) << row.name;
  }
  EXPECT_EQ(form->windowTitle(), "Strovex Manager");
}

TEST_F(MainFormTest, TheStatusLineNamesTheSimulatedMachineWhileItIsInUse) {
  Create();
  auto* status = Child<QLabel>("lbPortBackEnd");
  EXPECT_EQ(status->text(), "Simulated machine");
  SaveScreenshot(form.get(), "main-window");
  portSimulated = false;  // the options chose the parallel port
  form->ApplyConfig();
  EXPECT_EQ(status->text(), "");
  portSimulated = true;
  form->ApplyConfig();
  EXPECT_EQ(status->text(), "Simulated machine");
  portFails = true;  // nothing is open after a failed reopening
  portSimulated = false;
  EXPECT_THROW(form->ApplyConfig(), std::runtime_error);
  EXPECT_EQ(status->text(), "");
}

TEST_F(MainFormTest, TheSearchingSwitchNamesItsKeyAndItsState) {
  Create();
  auto* searching = Child<QAction>("acSearchRun");
  EXPECT_EQ(searching->toolTip(), "Searching (F4): off");
  searching->trigger();
  EXPECT_EQ(searching->toolTip(), "Searching (F4): on");
  searching->trigger();
  EXPECT_EQ(searching->toolTip(), "Searching (F4): off");
}

TEST_F(MainFormTest, TheSpoolListFollowsNewFilesWhileSearchingAfterEachRestart) {
  Create();
  auto* list = Child<QListWidget>("flbSpool");
  auto waitForCount = [&](int count) {
    for (int i = 0; i < 200 && list->count() != count; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return list->count();
  };
  form->Pickup().SetSearching(true);
  test_support::WriteFile(config->SpoolDir + "/a.kf", "x");
  EXPECT_EQ(waitForCount(1), 1);
  form->Pickup().SetSearching(false);
  form->Pickup().SetSearching(true);
  test_support::WriteFile(config->SpoolDir + "/b.kf", "x");
  EXPECT_EQ(waitForCount(2), 2);
}

TEST_F(MainFormTest, TheFilePanelRunsAndDeletesTheSelectedFileAfterAsking) {
  std::filesystem::create_directories(config->ArchiveSpoolDir);
  test_support::WriteFile(config->ArchiveSpoolDir + "/done.kf", "x");
  Create();
  auto* archive = Child<QListWidget>("flbArchiveSpool");
  auto* process = Child<QAction>("acFPPrintFile");
  EXPECT_FALSE(process->isEnabled());
  archive->setCurrentRow(0);
  EXPECT_TRUE(Child<QRadioButton>("rbArchiveSpool")->isChecked());
  ASSERT_TRUE(process->isEnabled());

  const std::string path = config->ArchiveSpoolDir + "/done.kf";
  ui.answer = QMessageBox::No;
  process->trigger();
  EXPECT_EQ(ui.questions.back().toStdString(), "Confirm: Do You Want To Process The File \"" + path + "\"?");
  EXPECT_TRUE(runner.runs.empty());
  ui.answer = QMessageBox::Yes;
  process->trigger();
  EXPECT_EQ(runner.runs, std::vector<std::string>{path});
  EXPECT_TRUE(std::filesystem::exists(config->ArchiveSpoolDir + "/done_2.kf"));

  archive->setCurrentRow(0);
  Child<QAction>("acFPDeletefile")->trigger();
  EXPECT_EQ(ui.questions.back().toStdString(),
            "Confirm: Do you want to delete the file \"" + config->ArchiveSpoolDir + "/done_2.kf\"?");
  EXPECT_FALSE(std::filesystem::exists(config->ArchiveSpoolDir + "/done_2.kf"));
  EXPECT_EQ(archive->count(), 0);
}

TEST_F(MainFormTest, TheFilePanelActsOnNamesThatAreNotUtf8) {
  // A name written by another system in its own code page: shown as best it can be, acted on exactly.
  const std::string path = config->ArchiveSpoolDir + "/caf\xE9.kf";
  std::filesystem::create_directories(config->ArchiveSpoolDir);
  test_support::WriteFile(path, "x");
  Create();
  auto* archive = Child<QListWidget>("flbArchiveSpool");
  ASSERT_EQ(archive->count(), 1);
  archive->setCurrentRow(0);
  ui.answer = QMessageBox::Yes;
  Child<QAction>("acFPDeletefile")->trigger();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(ErrorsText().isEmpty()) << ErrorsText().toStdString();
  EXPECT_TRUE(
      log->Has(" [.*] Manually deleted the file \"" + config->ArchiveSpoolDir + "/caf\\xE9.kf\" From The File Panel"));
}

TEST_F(MainFormTest, TodayReportShowsTheLogFile) {
  Create();
  test_support::WriteFile(log->FileName(), "first line\r\nsecond line\r\n");
  Child<QTabWidget>("pcPages")->setCurrentIndex(1);
  EXPECT_EQ(Child<QPlainTextEdit>("mmToday")->toPlainText(), "first line\nsecond line\n");
}

TEST_F(MainFormTest, JogScreenRunsWithTheActionsDisabledAndEnablesThemAgain) {
  Create();
  bool optionsDuringJog = true;
  dialogs.onJog = [&] { optionsDuringJog = Child<QAction>("acOptions")->isEnabled(); };
  Child<QAction>("acShowJogScreen")->trigger();
  EXPECT_EQ(dialogs.jogs, 1);
  EXPECT_FALSE(optionsDuringJog);
  EXPECT_TRUE(Child<QAction>("acOptions")->isEnabled());
  // Also when the jog screen fails.
  dialogs.onJog = [] { throw std::runtime_error("jog failed"); };
  Child<QAction>("acShowJogScreen")->trigger();
  EXPECT_TRUE(ErrorsText().startsWith("jog failed"));
  EXPECT_TRUE(Child<QAction>("acOptions")->isEnabled());
}

// The desktop's dialogs, but for the tool change: counted and answered Continue.
class TDeskCountingToolChanges : public TDesktopDialogs {
 public:
  using TDesktopDialogs::TDesktopDialogs;
  bool ToolChange(int, TPortSender&) override {
    ++toolChanges;
    return true;
  }
  int toolChanges = 0;
};

// The program but for its display: the main window's own job sender on the simulated machine, on the
// virtual clock, with the desktop's dialogs.
class MainFormOnTheMachine : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    UseClock(clock);
    ManagerConfig = std::move(config);
    machine = std::make_unique<TSimulatedMachine>(clock, SimulatedWiring(*ManagerConfig));
    port = std::make_unique<TSimulatedPort>(*machine, ManagerConfig->BasePort);
    UsePortBackEnd(*port);
    archive = std::make_unique<TArchiveLog>("log", 1, "Manager reports", root);
  }
  void TearDown() override {
    form.reset();
    PortClose();
    UseRealClock();
    ManagerConfig.reset();
  }

  // A new main window with these dialogs, which it keeps.
  void Start(std::unique_ptr<TDesktopDialogs> dialogs) {
    form.reset();
    desk = std::move(dialogs);
    form = std::make_unique<TMainForm>(TMainFormServices{
        *log, *ManagerConfig, *desk, [this](TMainForm& window) { return MakeJobSender(window, *log, *desk); },
        [] {}, std::make_unique<TTestTrayHost>(false), [] { return true; }});
    form->FormCreate();
  }

  // Runs a job file of that text from the jobs-processing folder, as the file panel does.
  void RunJob(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(ManagerConfig->TempSpoolDir);
    const std::string job = ManagerConfig->TempSpoolDir + "/" + name;
    test_support::WriteFile(job, text);
    form->Pickup().ProcessJob(job);
  }

  // Runs what the operator does on the main thread while the machine's step loop waits, for at most 20
  // seconds, until `done` is set: on the virtual clock the machine makes no step meanwhile.
  void OnMainThreadMeanwhile(std::function<void()> what, const std::atomic<bool>& done) {
    QMetaObject::invokeMethod(form.get(), std::move(what), Qt::QueuedConnection);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  TVirtualClock clock{1000};
  std::unique_ptr<TSimulatedMachine> machine;
  std::unique_ptr<TSimulatedPort> port;
  std::unique_ptr<TArchiveLog> archive;
  std::unique_ptr<TDesktopDialogs> desk;
};

const std::string JobHeader = "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nMaxSpeedCuttingXY 5\r\nMaxSpeedZ 2\r\n"
                              "PowerXYZ 1,1,1\r\nHome\r\n";

// F8 comes during the job's first move; the pause window opens while the machine moves (the key's moment
// waits for it), the operator chooses STOP and Yes, and the job ends there: no tool-change window, the
// warning, the log, the completed folder.
TEST_F(MainFormOnTheMachine, AStopInAPauseDuringAMoveEndsTheJobBeforeItsToolChange) {
  auto counting = std::make_unique<TDeskCountingToolChanges>(*archive);
  const TDeskCountingToolChanges& toolChanges = *counting;
  Start(std::move(counting));
  std::atomic<bool> pauseShown{false};
  std::atomic<int64_t> xAtTheKey{-1};
  size_t writes = 0;
  machine->OnWrite([&](const TSimWrite& write) {
    if (++writes != 4000) return;
    xAtTheKey = write.positions[0];
    OnMainThreadMeanwhile(
        [&] {
          WhenShown<TfChangeTool>([&](TfChangeTool& pause) {
            pauseShown = true;
            pause.findChild<QToolButton*>("bStop")->click();
            pause.findChild<QToolButton*>("sbOk")->click();
          });
          Child<QAction>("acStopProcessing")->trigger();
        },
        pauseShown);
  });
  RunJob("issue.kf", JobHeader + "MoveXY 4000,0\r\nChangeTool 1\r\nMoveXY 0,4000\r\n");

  EXPECT_TRUE(pauseShown);
  EXPECT_EQ(toolChanges.toolChanges, 0) << "the tool-change window opened";
  EXPECT_GT(machine->Axis(0).position, xAtTheKey.load());
  EXPECT_LT(machine->Axis(0).position, 160000) << "the pause came only after the move";
  EXPECT_EQ(machine->Axis(1).position, 0);
  EXPECT_TRUE(ui.warnings.contains("Warning: Printing terminated by user!"));
  EXPECT_TRUE(log->Has(" [!] The user stopped the processing of the file \"issue.kf\""));
  EXPECT_TRUE(std::filesystem::exists(ManagerConfig->ArchiveSpoolDir + "/issue.kf"));
}

// STOP and Yes while a 1 mm jog runs, in the "Change Tool" window and in the pause window, with the stored
// ramp (a factor of 1 over 500 steps): the jog brakes at once back down its ramp, beeps and adds nothing to
// the totals, and the job ends before its next command and is filed.
TEST_F(MainFormOnTheMachine, AStopConfirmedDuringAJogBrakesItAtOnceAndTheJobIsFiled) {
  constexpr int64_t YesAtJogStep = 30;
  for (const bool inAPause : {false, true}) {
    SCOPED_TRACE(inAPause ? "pause window" : "Change Tool window");
    Start(std::make_unique<TDesktopDialogs>(*archive));
    machine->Reset();
    ui.warnings.clear();
    ui.beeps = 0;
    std::atomic<bool> yesGiven{false};
    std::atomic<bool> shown{false}, answered{false};
    std::string totals;
    const auto jogThenStop = [&](TfChangeTool& window) {
      shown = true;
      window.findChild<QToolButton*>("sbXYUp")->click();  // returns once the jog has ended
      totals = window.findChild<QLabel*>("lCurValues")->text().toStdString();
    };
    size_t jobWrites = 0;
    machine->OnWrite([&](const TSimWrite& write) {
      if (inAPause && ++jobWrites == 2000)
        OnMainThreadMeanwhile(
            [&] {
              WhenShown<TfChangeTool>(jogThenStop);
              Child<QAction>("acStopProcessing")->trigger();
            },
            shown);
      // The job moves along X only: the jog, along Y, starts from 0.
      if (yesGiven || write.positions[1] != YesAtJogStep) return;
      yesGiven = true;
      OnMainThreadMeanwhile(
          [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
              if (auto* jogWindow = dynamic_cast<TfChangeTool*>(window); jogWindow && jogWindow->isVisible()) {
                jogWindow->findChild<QToolButton*>("bStop")->click();
                jogWindow->findChild<QToolButton*>("sbOk")->click();
              }
            answered = true;
          },
          answered);
    });
    if (!inAPause) WhenShown<TfChangeTool>(jogThenStop, 1000);
    const int64_t x = inAPause ? 4000 : 0;
    RunJob("jog.kf", JobHeader + (inAPause ? "MoveXY 100,0\r\n" : "ChangeTool 1\r\n") + "MoveXY 1,0\r\n");

    ASSERT_TRUE(yesGiven) << "no jog";
    EXPECT_EQ(machine->Axis(1).position - YesAtJogStep, YesAtJogStep) << "steps after Yes";
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(totals, "Z0       X0     Y0    ");
    if (!inAPause) {
      EXPECT_EQ(machine->Axis(0).position, x) << "the job's move after the tool change ran";
    } else {
      EXPECT_LT(machine->Axis(0).position, x) << "the paused move went on";
    }
    EXPECT_TRUE(ui.warnings.contains("Warning: Printing terminated by user!"));
    EXPECT_TRUE(log->Has(" [!] The user stopped the processing of the file \"jog.kf\""));
    EXPECT_TRUE(std::filesystem::exists(ManagerConfig->ArchiveSpoolDir + "/jog.kf"));
    std::filesystem::remove(ManagerConfig->ArchiveSpoolDir + "/jog.kf");
  }
}

TEST(AboutBox, ShowsTheProgramVersion) {
  TAboutBox box({ProductTitle}, QString(), nullptr, STROVEX_MANAGER_EXE);
  EXPECT_EQ(box.findChild<QLabel*>("lVersion")->text(), "Version 1.0.0.0");
  EXPECT_EQ(box.windowTitle(), "About");
  for (const QLabel* label : box.findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains("http")) << label->text().toStdString();
}

}  // namespace
}  // namespace strovex
