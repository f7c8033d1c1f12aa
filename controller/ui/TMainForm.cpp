#include "controller/ui/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include "controller/SpoolFolders.h"
#include "controller/ui/TControllerDialogs.h"
#include "foundation/ISimpleLog.h"
#include "foundation/ITrayIcon.h"
#include "foundation/TAboutBox.h"
#include "foundation/TUiServices.h"
#include "jobs/JobCommandTable.h"
#include "jobs/TManagerConfig.h"
#include "platform/FileMover.h"
#include "platform/FolderListing.h"

namespace strovex {

TMainForm* MainForm = nullptr;

namespace {

constexpr const char* kConfirm = "Confirm";
constexpr const char* kWarning = "Warning";
constexpr const char* kIncompleteJobs =
    "Searching stoped !\r\nThere are incompleate *.kf files in the temp directory \r\nPlease process or remove "
    "them. !!!";

// Windows colour values ($BBGGRR) of the jobs-processing list: empty, and holding files.
constexpr uint32_t kTempListEmpty = 0xF4FFFD;
constexpr uint32_t kTempListFull = 0xCCD0EC;

QColor FromColorValue(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The messages keep their CR LF line breaks; a window shows them as plain line breaks.
QString Display(const std::string& text) { return Q(text).replace("\r\n", "\n"); }

// A round badge in one colour: the program's icon and the frames of its error signal.
QIcon Badge(const QColor& fill) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fill);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawEllipse(3, 3, 26, 26);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(16);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "S");
  return QIcon(pixmap);
}

}  // namespace

TMainForm::TMainForm(TMainFormServices services, QWidget* parent)
    : QMainWindow(parent), FServices(std::move(services)), FMover(std::make_unique<TFileMover>()) {
  setObjectName("MainForm");
  setWindowTitle("Strovex Manager");
  setWindowIcon(Badge(QColor(0x20, 0x60, 0xB0)));
  BuildActions();
  BuildMenus();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  layout->addWidget(new QLabel("Current processing file", central));
  edCurrentFile = new QLineEdit("none", central);
  edCurrentFile->setObjectName("edCurrentFile");
  edCurrentFile->setReadOnly(true);
  layout->addWidget(edCurrentFile);

  auto* searchBar = new QToolBar(central);
  searchBar->setObjectName("tbSearch");
  searchBar->addAction(acSearchRun);
  pbSearch = new QProgressBar(searchBar);
  pbSearch->setObjectName("pbSearch");
  pbSearch->setToolTip("Searching files");
  pbSearch->setTextVisible(false);
  pbSearch->setRange(0, 0);
  searchBar->addWidget(pbSearch);
  layout->addWidget(searchBar);

  pnlJob = new QWidget(central);
  pnlJob->setObjectName("pnlJob");
  auto* jobLayout = new QHBoxLayout(pnlJob);
  auto* pauseButton = new QPushButton("Pause (F8)", pnlJob);
  pauseButton->setObjectName("btPause");
  connect(pauseButton, &QPushButton::clicked, acStopProcessing, &QAction::trigger);
  jobLayout->addWidget(pauseButton);
  auto* jobInfo = new QVBoxLayout;
  gbCommand = new QGroupBox("Current processing command", pnlJob);
  gbCommand->setObjectName("gbCommand");
  auto* commandLayout = new QVBoxLayout(gbCommand);
  lbCommand = new QLabel(gbCommand);
  lbCommand->setObjectName("lbCommand");
  commandLayout->addWidget(lbCommand);
  jobInfo->addWidget(gbCommand);
  lbStatus = new QLabel("Loading file . . .", pnlJob);
  lbStatus->setObjectName("lbStatus");
  jobInfo->addWidget(lbStatus);
  ggJob = new QProgressBar(pnlJob);
  ggJob->setObjectName("ggJob");
  ggJob->setRange(0, 100);
  jobInfo->addWidget(ggJob);
  jobLayout->addLayout(jobInfo, 1);
  pnlJob->hide();
  layout->addWidget(pnlJob);

  pcPages = new QTabWidget(central);
  pcPages->setObjectName("pcPages");
  pcPages->setDocumentMode(true);
  tsFiles = BuildFilesPage();
  pcPages->addTab(tsFiles, "Files");
  tsToday = BuildTodayPage();
  pcPages->addTab(tsToday, "Today report");
  pcPages->addTab(BuildErrorsPage(), "Errors");
  connect(pcPages, &QTabWidget::currentChanged, this, [this](int) {
    if (pcPages->currentWidget() == tsToday) Guarded([this] { acRefrechLogExecute(); });
  });
  layout->addWidget(pcPages, 1);
  setCentralWidget(central);
  lbPortBackEnd = new QLabel(this);
  lbPortBackEnd->setObjectName("lbPortBackEnd");
  statusBar()->addWidget(lbPortBackEnd);
  resize(640, 560);

  timerDetail = new QTimer(this);
  timerDetail->setObjectName("timerDetail");
  timerDetail->setInterval(1000);
  connect(timerDetail, &QTimer::timeout, this, [this] {
    // A job started inside a question's message loop would run with the main window blocked, the pause
    // key dead, until the question is answered: the count waits while such a window is open.
    if (QApplication::activeModalWidget()) return;
    Guarded([this] { FPickup->Tick(); });
  });
}

TMainForm::~TMainForm() {
  timerDetail->stop();
  delete FWatcher;
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::BuildActions() {
  struct TActionRow {
    QAction** action;
    const char* name;
    const char* caption;
    QKeySequence key;
    QStyle::StandardPixmap icon;
  };
  const TActionRow rows[] = {
      {&acOpenAndPrint, "acOpenAndPrint", "Open and process file", QKeySequence("Ctrl+O"), QStyle::SP_DialogOpenButton},
      {&acOptions, "acOptions", "Options", QKeySequence(Qt::Key_F9), QStyle::SP_FileDialogDetailedView},
      {&acViewReports, "acViewReports", "View reports", QKeySequence("Ctrl+R"), QStyle::SP_FileDialogContentsView},
      {&acExit, "acExit", "Exit", QKeySequence("Alt+X"), QStyle::SP_DialogCloseButton},
      {&acSearchRun, "acSearchRun", "Searching", QKeySequence(Qt::Key_F4), QStyle::SP_MediaStop},
      {&acStopProcessing, "acStopProcessing", "Pause", QKeySequence(Qt::Key_F8), QStyle::SP_MediaPause},
      {&acRefrechLog, "acRefrechLog", "Reload", QKeySequence(Qt::Key_F5), QStyle::SP_BrowserReload},
      {&acAbout, "acAbout", "ABOUT", QKeySequence(Qt::Key_F1), QStyle::SP_MessageBoxInformation},
      {&acShowJogScreen, "acShowJogScreen", "Show Jog screen", QKeySequence(Qt::Key_F12), QStyle::SP_ArrowUp},
      {&acShow, "acShow", "Open", QKeySequence(), QStyle::SP_TitleBarNormalButton},
      {&acFPPrintFile, "acFPPrintFile", "Process file", QKeySequence(), QStyle::SP_MediaPlay},
      {&acFPDeletefile, "acFPDeletefile", "Delete File", QKeySequence(), QStyle::SP_TrashIcon},
      {&acFPRefresh, "acFPRefresh", "Refresh file lists", QKeySequence(), QStyle::SP_BrowserReload},
      {&acUpdateFilePanels, "acUpdateFilePanels", "Refresh file lists", QKeySequence("Ctrl+F5"),
       QStyle::SP_BrowserReload},
  };
  for (const auto& row : rows) {
    auto* action = new QAction(style()->standardIcon(row.icon), row.caption, this);
    action->setObjectName(row.name);
    action->setShortcut(row.key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // keys work wherever the focus is in the window
    *row.action = action;
  }
  acSearchRun->setToolTip("Searching (F4): off");
  acRefrechLog->setToolTip("Reload today report");
  acSearchRun->setCheckable(true);

  connect(acOpenAndPrint, &QAction::triggered, this, [this] { Guarded([this] { acOpenAndPrintExecute(); }); });
  connect(acOptions, &QAction::triggered, this, [this] { Guarded([this] { acOptionsExecute(); }); });
  connect(acViewReports, &QAction::triggered, this,
          [this] { Guarded([this] { FServices.dialogs.ShowReports(this); }); });
  connect(acExit, &QAction::triggered, this, [this] { Guarded([this] { acExitExecute(); }); });
  connect(acSearchRun, &QAction::triggered, this,
          [this] { Guarded([this] { FPickup->SetSearching(!FPickup->Searching()); }); });
  connect(acStopProcessing, &QAction::triggered, this, [this] { Guarded([this] { acStopProcessingExecute(); }); });
  connect(acRefrechLog, &QAction::triggered, this, [this] { Guarded([this] { acRefrechLogExecute(); }); });
  connect(acAbout, &QAction::triggered, this, [this] { Guarded([this] { acAboutExecute(); }); });
  connect(acShowJogScreen, &QAction::triggered, this, [this] { Guarded([this] { acShowJogScreenExecute(); }); });
  connect(acShow, &QAction::triggered, this, [this] { Guarded([this] { Open(); }); });
  connect(acFPPrintFile, &QAction::triggered, this, [this] { Guarded([this] { acFPPrintFileExecute(); }); });
  connect(acFPDeletefile, &QAction::triggered, this, [this] { Guarded([this] { acFPDeletefileExecute(); }); });
  for (QAction* refresh : {acFPRefresh, acUpdateFilePanels})
    connect(refresh, &QAction::triggered, this, [this] { Guarded([this] { RefreshFileLists(); }); });
}

void TMainForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->addAction(acOpenAndPrint);
  file->addAction(acOptions);
  file->addAction(acViewReports);
  file->addSeparator();
  file->addAction(acExit);
  menuBar()->addMenu("Tools")->addAction(acShowJogScreen);
  menuBar()->addMenu("Help")->addAction(acAbout);

  FTrayMenu = new QMenu(this);
  FTrayMenu->setObjectName("pmTray");
  FTrayMenu->addAction(acShow);
  FTrayMenu->addAction(acAbout);
  FTrayMenu->addAction(acExit);
  FTrayMenu->setDefaultAction(acShow);
}

QWidget* TMainForm::BuildFilesPage() {
  auto* page = new QWidget;
  page->setObjectName("tsFiles");
  auto* layout = new QVBoxLayout(page);
  auto addList = [&](const char* caption, const char* name, QRadioButton** indicator) {
    auto* row = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, page));
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    column->addWidget(list);
    row->addLayout(column, 1);
    if (indicator) {
      // Shows which list the panel's actions work on; the operator does not switch it.
      *indicator = new QRadioButton(page);
      (*indicator)->setAttribute(Qt::WA_TransparentForMouseEvents);
      (*indicator)->setFocusPolicy(Qt::NoFocus);
      (*indicator)->setAutoExclusive(false);
      row->addWidget(*indicator);
    }
    layout->addLayout(row);
    return list;
  };
  flbSpool = addList("Main spool directory", "flbSpool", nullptr);
  flbTempSpool = addList("Jobs processing directory", "flbTempSpool", &rbTempSpool);
  flbArchiveSpool = addList("Compleated Jobs directory", "flbArchiveSpool", &rbArchiveSpool);
  rbTempSpool->setObjectName("rbTempSpool");
  rbArchiveSpool->setObjectName("rbArchiveSpool");
  flbTempSpool->setAutoFillBackground(true);

  for (QListWidget* list : {flbTempSpool, flbArchiveSpool}) {
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { SetPanelList(list); });
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int) { SetPanelList(list); });
  }
  auto* panelBar = new QToolBar(page);
  panelBar->setObjectName("tbFilePanel");
  panelBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  panelBar->addAction(acFPPrintFile);
  panelBar->addAction(acFPDeletefile);
  panelBar->addAction(acFPRefresh);
  layout->addWidget(panelBar);
  return page;
}

QWidget* TMainForm::BuildTodayPage() {
  auto* page = new QWidget;
  page->setObjectName("tsToday");
  auto* layout = new QVBoxLayout(page);
  mmToday = new QPlainTextEdit(page);
  mmToday->setObjectName("mmToday");
  mmToday->setReadOnly(true);
  mmToday->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(mmToday, 1);
  auto* reload = new QToolButton(page);
  reload->setDefaultAction(acRefrechLog);
  reload->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(reload);
  return page;
}

QWidget* TMainForm::BuildErrorsPage() {
  mmErrors = new QPlainTextEdit;
  mmErrors->setObjectName("mmErrors");
  mmErrors->setReadOnly(true);
  mmErrors->setStyleSheet("QPlainTextEdit { background: black; color: yellow; font-weight: bold; }");
  return mmErrors;
}

void TMainForm::BuildTrayIcon() {
  FTrayIcon = new TITrayIcon(this, std::move(FServices.trayHost));
  FTrayIcon->SetPopupMenu(FTrayMenu);
  FTrayIcon->SetIcons({Badge(Qt::red), Badge(QColor(0xE0, 0xC0, 0x00))});
  FTrayIcon->SetAnimated(false);
  FTrayIcon->OnDblClick = [this](TITrayIcon&) { acShow->trigger(); };
  FTrayIcon->OnError = [this](std::exception_ptr error) {
    Guarded([&error] { std::rethrow_exception(error); });
  };
  FTrayIcon->SetIcon(windowIcon());
  FTrayIcon->SetHint(ProductTitle);
}

void TMainForm::FormCreate() {
  // The folder watcher is made each time searching starts (SearchingSwitched).
  BuildTrayIcon();
  MainForm = this;
  FSender = FServices.makeSender(*this);
  FPickup = std::make_unique<TJobPickup>(FServices.log, *FSender, static_cast<TSpoolView&>(*this), *FMover);
  try {
    ApplyConfig();
  } catch (const std::exception& error) {
    // The window and its job sender stay usable, so the operator can change the options.
    ShowException(error.what());
    UpdatePanelActions();
    show();
    return;
  }
  FPickup->SetSearching(FServices.config.BeginSearchAfterLoad);
  if (flbTempSpool->count() > 0) {
    FPickup->SetSearching(false);
    UiServices().Warn(this, kWarning, Display(kIncompleteJobs));
  }
  UpdatePanelActions();
  // Starting in the tray needs a tray to come back from.
  if (!FServices.config.MinimazeInTheTray || !HidesToTray()) show();
}

bool TMainForm::HidesToTray() const { return FTrayIcon && FTrayIcon->Shown(); }

void TMainForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TMainForm::ShowException(const std::string& message) {
  FServices.log.Add("   --- Exception ---");
  FServices.log.Add(message);
  if (FPickup) FPickup->SetSearching(false);
  ShowError(message);
}

void TMainForm::ShowError(const std::string& text) {
  QTextCursor cursor(mmErrors->document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(Display(text) + "\n");
  pcPages->setCurrentWidget(mmErrors);
  UiServices().Beep();
  showNormal();
  raise();
  activateWindow();
  if (FTrayIcon) {
    SetTrayHint("Error!");
    FTrayIcon->SetAnimated(true);
  }
}

void TMainForm::SetTrayHint(const char* state) {
  FTrayIcon->SetHint(QString("%1 (%2)").arg(ProductTitle, state));
}

void TMainForm::EnableActions(bool enabled) {
  RefreshFileLists();
  // An error shown inside a running job switches searching off; a second job, the options (which reopen
  // the port) and the jog screen still wait for the job to end.
  enabled = enabled && JobSenderIdle();
  for (QAction* action : {acOpenAndPrint, acOptions, acViewReports, acShowJogScreen}) action->setEnabled(enabled);
  tsFiles->setEnabled(enabled);
  UpdatePanelActions();
}

void TMainForm::ApplyConfig() {
  const TManagerConfig& config = FServices.config;
  FPickup->SetSearchInterval(config.SearchInterval);
  // A range of 0 to 0 would show a busy bar; an interval of 0 has nothing to count.
  pbSearch->setRange(0, std::max<int>(config.SearchInterval, 1));
  FPickup->SetFolders({config.SpoolDir, config.TempSpoolDir, config.ArchiveSpoolDir});
  const std::pair<const std::string*, QListWidget*> folders[] = {
      {&config.SpoolDir, flbSpool}, {&config.TempSpoolDir, flbTempSpool}, {&config.ArchiveSpoolDir, flbArchiveSpool}};
  for (const auto& [folder, list] : folders) {
    EnsureDirectory(*folder, true, FServices.log);
    list->setToolTip(Q(*folder));
  }
  RefreshFileLists();
  ReopenPort();
}

void TMainForm::ReopenPort() {
  try {
    FServices.reopenPort();
  } catch (...) {
    ShowPortBackEnd();
    throw;
  }
  ShowPortBackEnd();
}

void TMainForm::ShowPortBackEnd() {
  const bool simulated = FServices.portIsSimulated && FServices.portIsSimulated();
  lbPortBackEnd->setText(simulated ? "Simulated machine" : "");
}

void TMainForm::FillList(QListWidget* list, const std::string& folder) {
  const QString selected = list->currentItem() ? list->currentItem()->text() : QString();
  list->clear();
  if (folder.empty()) return;
  try {
    for (const auto& name : ListFolderFiles(folder, JobFileMask)) {
      // The shown text may have lost bytes that are not UTF-8; the panel acts on the name as it is on disk.
      auto* item = new QListWidgetItem(Q(name), list);
      item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
  } catch (const std::exception&) {
    // A folder that cannot be read shows no files; the pick-up reports it.
  }
  const auto matches = list->findItems(selected, Qt::MatchExactly);
  if (!selected.isEmpty() && !matches.isEmpty()) list->setCurrentItem(matches.front());
}

void TMainForm::RefreshFileLists() {
  if (!FPickup) return;
  const TSpoolFolderSet& folders = FPickup->Folders();
  FillList(flbSpool, folders.SpoolDir);
  FillList(flbTempSpool, folders.TempSpoolDir);
  FillList(flbArchiveSpool, folders.ArchiveSpoolDir);
  QPalette palette = flbTempSpool->palette();
  palette.setColor(QPalette::Base, FromColorValue(flbTempSpool->count() > 0 ? kTempListFull : kTempListEmpty));
  flbTempSpool->setPalette(palette);
  if (FPanelList && FPanelList->count() == 0) SetPanelList(nullptr);
  UpdatePanelActions();
}

void TMainForm::SetPanelList(QListWidget* list) {
  if (list && list->count() == 0) return;
  FPanelList = list;
  rbTempSpool->setChecked(list == flbTempSpool);
  rbArchiveSpool->setChecked(list == flbArchiveSpool);
  UpdatePanelActions();
}

bool TMainForm::JobSenderIdle() const { return !FSender || FSender->Idle(); }

void TMainForm::UpdatePanelActions() {
  const bool busy = (FPickup && FPickup->Searching()) || !JobSenderIdle();
  const bool selected = FPanelList && FPanelList->currentItem() && FPanelList->currentItem()->isSelected();
  acFPPrintFile->setEnabled(!busy && selected);
  acFPDeletefile->setEnabled(!busy && selected);
}

std::string TMainForm::PanelFilePath() const {
  const std::string& folder =
      FPanelList == flbTempSpool ? FPickup->Folders().TempSpoolDir : FPickup->Folders().ArchiveSpoolDir;
  return JoinPath(folder, FPanelList->currentItem()->data(Qt::UserRole).toByteArray().toStdString());
}

void TMainForm::SearchingSwitched(bool on) {
  if (on) {
    timerDetail->start();
    // A new watcher on the spool folder as it is set now.
    delete FWatcher;
    FWatcher = new QFileSystemWatcher(this);
    FWatcher->addPath(Q(FPickup->Folders().SpoolDir));
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Guarded([this] { RefreshFileLists(); }); });
  } else {
    timerDetail->stop();
    delete FWatcher;
  }
}

void TMainForm::ShowSearching(bool on) {
  acSearchRun->setChecked(on);
  acSearchRun->setToolTip(on ? "Searching (F4): on" : "Searching (F4): off");
  acSearchRun->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
  if (FTrayIcon) {
    SetTrayHint(on ? "Searching" : "Idle");
    FTrayIcon->SetAnimated(false);
  }
  EnableActions(!on);
}

void TMainForm::ShowSearchPosition(int position) { pbSearch->setValue(position); }

void TMainForm::JobStarting(const std::string& fileName) {
  acSearchRun->setEnabled(false);
  pcPages->setEnabled(false);
  RefreshFileLists();
  SetTrayHint("processing file");
  ggJob->setValue(0);
  lbCommand->clear();
  lbStatus->setText("Loading file . . .");
  edCurrentFile->setText(Q(fileName));
  pnlJob->show();
}

void TMainForm::JobFinished() {
  edCurrentFile->setText("none");
  pnlJob->hide();
  acSearchRun->setEnabled(true);
  pcPages->setEnabled(true);
}

void TMainForm::ShowJobProgress(int percent, const std::string& commandText) {
  ggJob->setValue(percent);
  lbCommand->setText(Q(commandText));
}

void TMainForm::ShowJobStatus(const std::string& text) { lbStatus->setText(Q(text)); }

void TMainForm::acOpenAndPrintExecute() {
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), "*.KF files (*.kf *.KF)");
  if (!chosen.isEmpty()) FPickup->OpenAndProcess(chosen.toStdString());
}

void TMainForm::acOptionsExecute() {
  if (FServices.dialogs.RunOptions(this)) ApplyConfig();
}

bool TMainForm::ConfirmExit() {
  if (FSender && !FSender->Idle()) {
    // The machine stands while the question is open. The program ends only together with a stop of the
    // job, which ends before its next command and returns to the message loop.
    const THeldJob held(*FSender);
    UiServices().Beep();
    if (UiServices().Ask(this, kConfirm, "A job is running. Do you want to stop it?",
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return false;
    FSender->SetStopped(true);
    return true;
  }
  return UiServices().Ask(this, kConfirm, QString("Do you want to close the %1?").arg(ProductTitle),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
}

void TMainForm::EndProgram() {
  FClosing = true;
  hide();
  // exit, not quit: a job may wait in a loop of its own (a tool change) behind a window that refuses to
  // close unanswered, and quit would give way to that window. exit ends that loop too, so the job
  // stops and the message loop ends once the job has returned to it.
  QCoreApplication::exit(0);
}

void TMainForm::acExitExecute() {
  if (ConfirmExit()) EndProgram();
}

void TMainForm::acStopProcessingExecute() {
  // A job once stopped stays stopped: a pause asked for while it ends has nothing to pause.
  if (!FSender || FSender->Idle() || FSender->Stopped()) return;
  // The machine ramps down at once and stands while the window is open.
  const THeldJob held(*FSender);
  try {
    // An exit asked for meanwhile has stopped the job and ended the pause: the job must not go on.
    if (FServices.dialogs.PauseDialog(this) || FClosing) FSender->SetStopped(true);
  } catch (...) {
    // The operator asked the machine to wait: without the dialog's answer the job does not go on.
    FSender->SetStopped(true);
    throw;
  }
}

void TMainForm::acRefrechLogExecute() {
  QFile file(Q(FServices.log.FileName()));
  mmToday->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).replace("\r\n", "\n")
                                                       : QString());
  mmToday->moveCursor(QTextCursor::End);
}

// The about box opens beside whatever runs, without a message loop of its own, so that a job's next
// command never waits for it to close, and F8 pauses the job from the box as from the main window. F1
// again brings the open box forward.
void TMainForm::acAboutExecute() {
  if (!FAboutBox) {
    auto* box = new TAboutBox({ProductTitle}, QString(), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addAction(acStopProcessing);
    FAboutBox = box;
  }
  FAboutBox->show();
  FAboutBox->raise();
  FAboutBox->activateWindow();
}

void TMainForm::acShowJogScreenExecute() {
  EnableActions(false);
  try {
    FServices.dialogs.JogScreen(this);
  } catch (...) {
    EnableActions(true);
    throw;
  }
  EnableActions(true);
}

void TMainForm::Open() {
  showNormal();
  raise();
  activateWindow();
}

QRect TMainForm::JobPanelArea() const {
  if (!pnlJob->isVisible()) return {};
  return QRect(pnlJob->mapToGlobal(QPoint(0, 0)), pnlJob->size());
}

std::string TMainForm::ConfirmPanelFile(const char* question) {
  if (!FPanelList || !FPanelList->currentItem()) return {};
  const std::string path = PanelFilePath();
  if (UiServices().Ask(this, kConfirm, QString(question).arg(Q(path)),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
    return {};
  return path;
}

void TMainForm::acFPPrintFileExecute() {
  const std::string path = ConfirmPanelFile("Do You Want To Process The File \"%1\"?");
  if (!path.empty()) FPickup->ProcessFromPanel(path);
}

void TMainForm::acFPDeletefileExecute() {
  const std::string path = ConfirmPanelFile("Do you want to delete the file \"%1\"?");
  if (!path.empty()) FPickup->DeleteFromPanel(path);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FClosing) {
    event->accept();
    return;
  }
  // The close box hides the window where the tray gives a way back; elsewhere it asks like Exit and,
  // on Yes, ends the program as Exit does. A close asked for inside this close request would be
  // refused by the window system, so the program ends here and not through another close().
  event->ignore();
  if (HidesToTray()) {
    hide();
    return;
  }
  bool end = false;
  Guarded([&] { end = ConfirmExit(); });
  if (!end) return;
  event->accept();
  EndProgram();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && HidesToTray())
    QTimer::singleShot(0, this, [this] { hide(); });
}

}  // namespace strovex
