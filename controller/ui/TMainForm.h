#pragma once
// The controller's main window: the current job, the search switch and its interval count, the job
// panel with its progress, the three spool folder lists with their panel actions, today's log and the
// error display; the menus, the tray icon and the program's actions with their keys. The spool logic
// lives in TJobPickup; this window only shows it and wires the widgets to it.

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "controller/JobPickup.h"
#include "foundation/ITrayIconHost.h"

class QAction;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace strovex {

class TControllerDialogs;
class TFileMover;
class TISimpleLog;
class TITrayIcon;
class TManagerConfig;

class TMainForm;

// What the main window needs from the program around it; all of it outlives the window.
struct TMainFormServices {
  TISimpleLog& log;
  TManagerConfig& config;
  TControllerDialogs& dialogs;
  // Creates the job sender for this window (its progress display is the window's).
  std::function<std::unique_ptr<TJobRunner>(TMainForm&)> makeSender;
  // Closes and reopens the port; raises the "has not strarted" error when it cannot be opened.
  std::function<void()> reopenPort;
  // The notification area; none: the desktop's.
  std::unique_ptr<ITrayIconHost> trayHost;
  // The open port is the simulated machine's; none: never.
  std::function<bool()> portIsSimulated = {};
};

// The caption of the program's name in hints, questions and the about box.
inline constexpr const char* ProductTitle = "Strovex CNC Manager";

class TMainForm : public QMainWindow, private TSpoolView {
  Q_OBJECT

 public:
  explicit TMainForm(TMainFormServices services, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The window's start-up: tray icon, job sender, folders and port, searching, the warning about
  // unfinished job files, and showing the window (unless it starts in the tray).
  void FormCreate();

  // The handler of every error that reaches the message loop: logged, searching off, shown.
  void ShowException(const std::string& message);
  void ShowError(const std::string& text) override;
  void EnableActions(bool enabled);
  void ApplyConfig();
  void ReopenPort();

  // The job sender's progress display.
  void ShowJobProgress(int percent, const std::string& commandText);
  void ShowJobStatus(const std::string& text);

  // The tray's Open action: shows the window and brings it to the front.
  void Open();
  // The job panel's place on the screen while a job runs; empty otherwise.
  QRect JobPanelArea() const;

  TJobPickup& Pickup() { return *FPickup; }
  TJobRunner& Sender() { return *FSender; }
  TITrayIcon& TrayIcon() { return *FTrayIcon; }
  // The notification area shows the icon: only then do close and minimise hide the window.
  bool HidesToTray() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // TSpoolView
  void SearchingSwitched(bool on) override;
  void ShowSearching(bool on) override;
  void ShowSearchPosition(int position) override;
  void RefreshFileLists() override;
  void JobStarting(const std::string& fileName) override;
  void JobFinished() override;

  void BuildActions();
  void BuildMenus();
  QWidget* BuildFilesPage();
  QWidget* BuildTodayPage();
  QWidget* BuildErrorsPage();
  void BuildTrayIcon();

  // Runs an action's handler; an error goes to ShowException instead of the message loop.
  void Guarded(const std::function<void()>& handler);

  void acOpenAndPrintExecute();
  void acOptionsExecute();
  void acExitExecute();
  // Asks "Do you want to close ...?", or while a job runs whether to stop it (and stops it on Yes);
  // true on Yes: the program is to end.
  bool ConfirmExit();
  // Hides the window and ends the message loop: the program ends.
  void EndProgram();
  void acStopProcessingExecute();
  void acRefrechLogExecute();
  void acAboutExecute();
  void acShowJogScreenExecute();
  void acFPPrintFileExecute();
  void acFPDeletefileExecute();

  bool JobSenderIdle() const;
  void SetPanelList(QListWidget* list);
  void UpdatePanelActions();
  std::string PanelFilePath() const;
  // The panel's selected file after the operator answered Yes to question; empty otherwise.
  std::string ConfirmPanelFile(const char* question);
  void FillList(QListWidget* list, const std::string& folder);
  void SetTrayHint(const char* state);
  // The status line names the simulated machine while its back end is in use.
  void ShowPortBackEnd();

  TMainFormServices FServices;
  std::unique_ptr<TFileMover> FMover;
  std::unique_ptr<TJobRunner> FSender;
  std::unique_ptr<TJobPickup> FPickup;
  TITrayIcon* FTrayIcon = nullptr;
  QMenu* FTrayMenu = nullptr;
  QTimer* timerDetail = nullptr;
  QPointer<QFileSystemWatcher> FWatcher;
  QPointer<QWidget> FAboutBox;
  bool FClosing = false;

  QLineEdit* edCurrentFile = nullptr;
  QProgressBar* pbSearch = nullptr;
  QWidget* pnlJob = nullptr;
  QGroupBox* gbCommand = nullptr;
  QLabel* lbCommand = nullptr;
  QLabel* lbStatus = nullptr;
  QProgressBar* ggJob = nullptr;
  QTabWidget* pcPages = nullptr;
  QWidget* tsFiles = nullptr;
  QWidget* tsToday = nullptr;
  QListWidget* flbSpool = nullptr;
  QListWidget* flbTempSpool = nullptr;
  QListWidget* flbArchiveSpool = nullptr;
  QRadioButton* rbTempSpool = nullptr;
  QRadioButton* rbArchiveSpool = nullptr;
  QListWidget* FPanelList = nullptr;
  QPlainTextEdit* mmToday = nullptr;
  QPlainTextEdit* mmErrors = nullptr;
  QLabel* lbPortBackEnd = nullptr;

  QAction* acOpenAndPrint = nullptr;
  QAction* acOptions = nullptr;
  QAction* acViewReports = nullptr;
  QAction* acExit = nullptr;
  QAction* acSearchRun = nullptr;
  QAction* acStopProcessing = nullptr;
  QAction* acRefrechLog = nullptr;
  QAction* acAbout = nullptr;
  QAction* acShowJogScreen = nullptr;
  QAction* acShow = nullptr;
  QAction* acFPPrintFile = nullptr;
  QAction* acFPDeletefile = nullptr;
  QAction* acFPRefresh = nullptr;
  QAction* acUpdateFilePanels = nullptr;
};

// The window that the job engine and the dialogs reach the job sender through; set by FormCreate.
extern TMainForm* MainForm;

}  // namespace strovex
