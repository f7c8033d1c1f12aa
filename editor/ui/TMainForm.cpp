#include "editor/ui/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "editor/io/HGPLReader.h"
#include "editor/model/DrawingFingerprint.h"
#include "editor/model/EditorConfig.h"
#include "editor/model/PolyLines.h"
#include "editor/ui/DesktopCloseRequests.h"
#include "editor/ui/FocusReturn.h"
#include "editor/ui/TMainFormValues.h"
#include "editor/ui/TSettingsForm.h"
#include "editor/ui/TWorkSpaceValues.h"
#include "editor/ui/TfToolsOptions.h"
#include "editor/ui/ToolBarIcons.h"
#include "editor/view/RealVertex.h"
#include "editor/view/VectorsView.h"
#include "foundation/EventHandOver.h"
#include "foundation/TAboutBox.h"
#include "foundation/TUiServices.h"

namespace strovex::viewer {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The frame's usual client size, and the room kept for a window manager's title bar and borders, which
// are not known before the frame is first shown.
constexpr QSize FrameSize(1100, 760);
constexpr QMargins DecorationRoom(8, 40, 8, 8);

// Ends a document's update once, when asked or at the end of the scope, whichever comes first.
class TOpenUpdate {
 public:
  explicit TOpenUpdate(TPolyLines& document) : FDocument(document) { FDocument.SetUpdateState(false); }
  // Ended by the open's clean-up; here only when that failed, and then the open's own error is reported.
  ~TOpenUpdate() {
    try {
      End();
    } catch (const std::exception&) {
    }
  }
  TOpenUpdate(const TOpenUpdate&) = delete;
  TOpenUpdate& operator=(const TOpenUpdate&) = delete;
  void End() {
    if (std::exchange(FOpen, false)) FDocument.SetUpdateState(true);
  }

 private:
  TPolyLines& FDocument;
  bool FOpen = true;
};

// Ctrl+F4 closes the active drawing, as on the desktops operators know, and so does Ctrl+W. A window
// inside the frame gets only the platform's close key from Qt: Ctrl+W alone on X11.
void BindCloseKeys(QMdiSubWindow& sub) {
  const QList<QKeySequence> platformKeys = QKeySequence::keyBindings(QKeySequence::Close);
  for (QAction* action : sub.systemMenu()->actions())
    if (!action->shortcuts().isEmpty() && action->shortcuts() == platformKeys)
      action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
}

}  // namespace

TMainForm::TMainForm(TViewerServices services, QWidget* parent) : QMainWindow(parent), FServices(std::move(services)) {
  setObjectName("MainForm");
  setWindowTitle("Strovex CNC Viewer");
  setWindowIcon(ToolBarIcon(TToolBarIcon::EditMode));
  MDIClient = new QMdiArea(this);
  MDIClient->setObjectName("MDIClient");
  MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(MDIClient);
  statusBar()->setObjectName("MainStatusBar");
  FTools = new TfToolsOptions(this);

  FOpenWindow.SetFilter(DesignOpenFilter);

  BuildActions();
  BuildMenus();
  BuildToolBar();
  BuildVertexMenu();
  connect(MDIClient, &QMdiArea::subWindowActivated, this, &TMainForm::MergeMenus);
  resize(FrameSize);
}

TMainForm::~TMainForm() {
  // The document windows go before the tool window and the plug-ins they use, and their drawings with
  // them; so do those already closed but not yet freed, which the area no longer lists.
  QList<QPointer<QMdiSubWindow>> windows;
  for (QMdiSubWindow* sub : MDIClient->findChildren<QMdiSubWindow*>()) windows << sub;
  for (const QPointer<QMdiSubWindow>& sub : windows) delete sub.data();
  FDisposals.Finish();
}

void TMainForm::FormCreate() {
  FPlugIns.ScanPlugIns(FServices.exePath + "PlugIns/");
  FOpenWindow.SetFilter(FPlugIns.ExtendFilter(DesignOpenFilter));
}

void TMainForm::PlaceWithin(const QRect& available) {
  const QRect room = available.marginsRemoved(DecorationRoom);
  const QSize client = FrameSize.boundedTo(room.size());
  const QSize frame = client.grownBy(DecorationRoom);
  resize(client);
  // move() places the frame with its decoration: its top left corner centres the frame in the area.
  move(available.left() + std::max(0, (available.width() - frame.width()) / 2),
       available.top() + std::max(0, (available.height() - frame.height()) / 2));
}

// ---- building

void TMainForm::BuildActions() {
  const auto action = [this](QAction*& slot, const char* name, const QString& caption, const QKeySequence& key,
                             const std::function<void()>& handler) {
    slot = new QAction(caption, this);
    slot->setObjectName(name);
    slot->setStatusTip(QString(caption).remove('&'));
    if (!key.isEmpty()) slot->setShortcut(key);
    addAction(slot);
    connect(slot, &QAction::triggered, this, [this, handler] { Guarded(handler); });
  };
  action(FileNew1, "FileNew1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { OpenVectorFile({}); });
  FileNew1->setIcon(ToolBarIcon(TToolBarIcon::New));
  action(FileOpen1, "FileOpen1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { FileOpen1Execute(); });
  FileOpen1->setIcon(ToolBarIcon(TToolBarIcon::Open));
  action(FileExit1, "FileExit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); });
  action(acSettings, "acSettings", "Settings", Qt::Key_F9, [this] { acSettingsExecute(); });
  action(acChangeToolSettings, "acChangeToolSettings", "Change tools settings", QKeySequence(Qt::ALT | Qt::Key_F9),
         [this] { acChangeToolSettingsExecute(); });
  action(acHelp, "acHelp", "Help", Qt::Key_F1, [this] { ShowHelpFile(FServices.exePath + HelpFileName); });
  acHelp->setIcon(ToolBarIcon(TToolBarIcon::Help));
  action(HelpAbout1, "HelpAbout1", "&About...", {}, [this] { HelpAbout1Execute(); });
  action(WindowCascade1, "WindowCascade1", "&Cascade", {}, [this] { MDIClient->cascadeSubWindows(); });
  WindowCascade1->setIcon(ToolBarIcon(TToolBarIcon::Cascade));
  action(WindowTileHorizontal1, "WindowTileHorizontal1", "Tile &Horizontally", {}, [this] { TileWindows(Qt::Horizontal); });
  WindowTileHorizontal1->setIcon(ToolBarIcon(TToolBarIcon::TileHorizontally));
  action(WindowTileVertical1, "WindowTileVertical1", "Tile &Vertically", {}, [this] { TileWindows(Qt::Vertical); });
  WindowTileVertical1->setIcon(ToolBarIcon(TToolBarIcon::TileVertically));
  action(WindowMinimizeAll1, "WindowMinimizeAll1", "&Minimize All", {}, [this] {
    for (QMdiSubWindow* sub : MDIClient->subWindowList()) sub->showMinimized();
    ArrangeIcons();
  });
  action(WindowArrangeAll1, "WindowArrangeAll1", "&Arrange All", {}, [this] { ArrangeIcons(); });
}

void TMainForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("File1");
  file->addAction(FileNew1);
  file->addAction(FileOpen1);
  file->addSeparator();
  file->addAction(acSettings);
  // The menu item has its own caption; the key it shows is the action's, which answers it.
  QAction* toolSettings = file->addAction("Change tool settings\t" + acChangeToolSettings->shortcut().toString(QKeySequence::NativeText));
  toolSettings->setObjectName("Changetoolsettings1");
  toolSettings->setStatusTip(acChangeToolSettings->statusTip());
  connect(toolSettings, &QAction::triggered, acChangeToolSettings, &QAction::trigger);
  file->addSeparator();
  file->addAction(FileExit1);

  FWindowMenu = menuBar()->addMenu("Window");
  FWindowMenu->setObjectName("Window1");
  connect(FWindowMenu, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);
  FillWindowMenu();

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("Help1");
  help->addAction(acHelp);
  help->addAction(HelpAbout1);
}

void TMainForm::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setIconSize(QSize(24, 24));
  for (QAction* a : {FileNew1, FileOpen1}) bar->addAction(a);
  bar->addSeparator();
  for (QAction* a : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1}) bar->addAction(a);
  bar->addSeparator();
  bar->addAction(acHelp);
}

void TMainForm::BuildVertexMenu() {
  pmVertex = new QMenu(this);
  pmVertex->setObjectName("pmVertex");
  QAction* remove = pmVertex->addAction("Delete vertex");
  remove->setObjectName("Deletevertex1");
  connect(remove, &QAction::triggered, this, [this] { VertexMenuClick([](TRealVertex& handle) { handle.RequestDelete(); }); });
  pmVertex->addSeparator();
  QAction* up = pmVertex->addAction("Pen UP");
  up->setObjectName("MoveUP1");
  connect(up, &QAction::triggered, this, [this] { VertexMenuClick([](TRealVertex& handle) { handle.SetPenDown(false); }); });
  QAction* down = pmVertex->addAction("Pen DOWN");
  down->setObjectName("MoveDown1");
  connect(down, &QAction::triggered, this, [this] { VertexMenuClick([](TRealVertex& handle) { handle.SetPenDown(true); }); });
}

// ---- errors

void TMainForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void TMainForm::ShowException(const std::string& message) { UiServices().ShowError(this, Text(message)); }

// ---- document windows

QList<TmdiVectorWnd*> TMainForm::DocumentWindows() const {
  QList<TmdiVectorWnd*> windows;
  for (QMdiSubWindow* sub : MDIClient->subWindowList(QMdiArea::CreationOrder))
    if (auto* window = qobject_cast<TmdiVectorWnd*>(sub->widget())) windows << window;
  return windows;
}

TmdiVectorWnd* TMainForm::ActiveDocument() const {
  QMdiSubWindow* active = MDIClient->activeSubWindow();
  return active ? qobject_cast<TmdiVectorWnd*>(active->widget()) : nullptr;
}

TmdiVectorWnd* TMainForm::CreateDocumentWindow(const QString& caption) {
  auto* window = new TmdiVectorWnd({FServices.config, *FTools, FServices.clipboard, *this});
  window->setWindowTitle(caption);
  std::optional<TWindowPlace> previous;
  const QList<QMdiSubWindow*> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
  for (auto other = windows.rbegin(); other != windows.rend() && !previous; ++other)
    if ((*other)->isVisible() && !(*other)->isMinimized() && !(*other)->isMaximized()) {
      const QRect at = (*other)->geometry();
      previous = TWindowPlace{at.left(), at.top(), at.width(), at.height()};
    }
  QMdiSubWindow* sub = MDIClient->addSubWindow(window);
  sub->setWindowIcon(ToolBarIcon(TToolBarIcon::WorkSpace));
  BindCloseKeys(*sub);
  // Placed by the frame: the area's own placing puts a second window beside the first, mostly outside.
  QStyleOptionTitleBar titleBar;
  titleBar.initFrom(sub);
  const QSize area = MDIClient->viewport()->size();
  const TWindowPlace place =
      NewWindowPlace(area.width(), area.height(), previous, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, sub));
  sub->setGeometry(place.Left, place.Top, place.Width, place.Height);
  // Only the active window shows where the cursor is over its drawing.
  connect(window->View(), &TVectorsView::CursorMoved, window, [this, window](int x, int y) {
    if (ActiveDocument() == window) window->ShowCursorPosition(x, y);
  });
  sub->show();
  MDIClient->setActiveSubWindow(sub);
  // The surface is laid out before its zoom is chosen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return window;
}

TmdiVectorWnd* TMainForm::OpenVectorFile(const std::string& fileName) {
  std::error_code error;
  if (!fileName.empty() && !std::filesystem::is_regular_file(fileName, error)) return nullptr;
  if (fileName.empty()) {
    TmdiVectorWnd* window = CreateDocumentWindow(Text(NonameCaption(static_cast<int>(DocumentWindows().size()) + 1)));
    struct THidePicture {
      TmdiVectorWnd* window;
      ~THidePicture() {
        try {
          window->ShowLoadingPicture(false);
        } catch (const std::exception&) {
        }
      }
    } hide{window};
    const TEditorSettings& settings = FServices.config;
    window->View()->SetSurfaceSize(settings.cXOffset + 100, settings.cYOffset + 100);
    window->ShowDocument();
    UpdateStatusBar(*window);
    window->MarkSaved();
    return window;
  }

  const TOpenFileKind kind = OpenFileKind(fileName);
  // Refused before a window is made: a file without a byte, and a file that no reader takes.
  if (std::filesystem::file_size(fileName, error) == 0 && !error) throw std::runtime_error(NothingToDrawText(fileName, kind));
  if (kind == TOpenFileKind::PlugIn && !FPlugIns.FindPlugInForFile(fileName)) throw std::runtime_error(FormatNotSupported);
  try {
    return OpenFileWindow(fileName, kind);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(NotEnoughMemoryToOpenText(fileName, kind));
  }
}

TmdiVectorWnd* TMainForm::OpenFileWindow(const std::string& fileName, TOpenFileKind kind) {
  TmdiVectorWnd* window = CreateDocumentWindow(Text(fileName));
  // A read that fails, is cancelled in the plug-in or gives nothing to draw leaves no window behind.
  bool opened = false;
  struct TCloseUnlessOpened {
    TmdiVectorWnd* window;
    const bool& opened;
    ~TCloseUnlessOpened() {
      if (opened) return;
      try {
        window->parentWidget()->close();
      } catch (const std::exception&) {
      }
    }
  } closeUnlessOpened{window, opened};
  // A request to close the editor or a window made during the open, which hands control to the event
  // loop, takes effect once the open is done: after the windows that follow it ("Missing Tools") too.
  // Held no longer when the open's own window is closed.
  THeldCloses held;
  TDesktopCloseRequests desktop(held);
  window->ShowLoadingPicture(true);
  HandOverToEventLoop();
  TEventPacer pacer = MainThreadPacer();
  TPolyLines& document = window->Document();
  THGPLReader& reader = window->Reader();
  {
    // Whatever happens: the picture goes, the update ends, the drawing is shown as far as it was read,
    // and that counts as the drawing as it was opened. The work space laid around an imported drawing
    // is the last change of its geometry here: the pass that moves it takes the geometry for that.
    TOpenUpdate update(document);
    bool shown = false;
    TDrawingPrint geometry;
    bool fitted = false;
    struct TCleanUp {
      TmdiVectorWnd* window;
      TOpenUpdate& update;
      const bool& shown;
      const TDrawingPrint& geometry;
      const bool& fitted;
      bool done = false;
      // Every step is tried, whatever the one before it did (memory may run out in any of them), and the
      // first failure is passed on. A drawing not shown yet is shown only after an error, as far as it can be.
      void Run() {
        done = true;
        std::exception_ptr failure;
        const auto step = [&failure](auto&& action) {
          try {
            action();
          } catch (const std::exception&) {
            if (!failure) failure = std::current_exception();
          }
        };
        step([this] { window->ShowLoadingPicture(false); });
        step([this] { update.End(); });
        if (!shown) try {
            window->ShowDocument();
          } catch (const std::exception&) {
          }
        step([this] { window->MarkSaved(fitted ? &geometry : nullptr); });
        if (failure) std::rethrow_exception(failure);
      }
      // After an error, which is the one reported.
      ~TCleanUp() {
        if (!done) try {
            Run();
          } catch (const std::exception&) {
          }
      }
    } cleanUp{window, update, shown, geometry, fitted};
    switch (kind) {
      case TOpenFileKind::JobFile:
        reader.LoadJobFile(fileName);
        break;
      case TOpenFileKind::PlotFile:
        reader.LoadPlotFile(fileName, pacer);
        reader.ParseStatements(pacer);
        reader.BuildDrawing(pacer);
        break;
      case TOpenFileKind::PlugIn:
        update.End();
        if (!FPlugIns.ImportFile(document, FTools->Table(), fileName, pacer)) return nullptr;
        FitWorkSpace(document, &geometry, pacer);
        fitted = true;
        // The drawing is still hidden behind the loading picture: the windows may paint.
        pacer.Look();
        break;
    }
    if (document.Count() == 0) throw std::runtime_error(NothingToDrawText(fileName, kind));
    window->ShowDocument();
    shown = true;
    update.End();
    // The drawing's size shows while "Missing Tools" is up.
    UpdateStatusBar(*window);
    ShowMissingTools(*FTools, document, kind != TOpenFileKind::JobFile, this, pacer);
    RefreshAllWindows(0);
    cleanUp.Run();
  }
  opened = true;
  return window;
}

void TMainForm::UpdateStatusBar(TmdiVectorWnd& window) { window.UpdateStatusBar(); }

void TMainForm::RefreshAllWindows(int mode) {
  for (TmdiVectorWnd* window : DocumentWindows()) {
    if (mode == 0)
      window->RefreshTools();
    else
      window->RefreshSettings();
  }
}

// ---- menus and windows

void TMainForm::MergeMenus(QMdiSubWindow* active) {
  for (const QPointer<QAction>& merged : FMergedMenus)
    if (merged) menuBar()->removeAction(merged);
  FMergedMenus.clear();
  auto* window = active ? qobject_cast<TmdiVectorWnd*>(active->widget()) : nullptr;
  if (!window) return;
  for (QMenu* menu : window->Menus()) {
    menuBar()->insertMenu(FWindowMenu->menuAction(), menu);
    FMergedMenus << menu->menuAction();
  }
  // The window's shortcuts answer while the keyboard focus is inside it.
  if (!window->isAncestorOf(QApplication::focusWidget())) window->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FillWindowMenu() {
  FWindowMenu->clear();
  for (QAction* a : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrangeAll1})
    FWindowMenu->addAction(a);
  const QList<QMdiSubWindow*> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  FWindowMenu->addSeparator();
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* sub = windows[i];
    QAction* item = FWindowMenu->addAction(QString("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
    item->setCheckable(true);
    item->setChecked(sub == MDIClient->activeSubWindow());
    connect(item, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
      if (sub) MDIClient->setActiveSubWindow(sub);
    });
  }
}

void TMainForm::TileWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : MDIClient->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) windows << sub;
  if (windows.isEmpty()) return;
  const QRect area = MDIClient->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = windows[i];
    if (sub->isMaximized()) sub->showNormal();
    if (orientation == Qt::Horizontal) {
      const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
      sub->setGeometry(0, top, area.width(), bottom - top);
    } else {
      const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
      sub->setGeometry(left, 0, right - left, area.height());
    }
  }
}

void TMainForm::ArrangeIcons() {
  const QRect area = MDIClient->viewport()->rect();
  int left = 0, row = 0;
  for (QMdiSubWindow* sub : MDIClient->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    const QSize size = sub->size();
    if (left > 0 && left + size.width() > area.width()) {
      left = 0;
      ++row;
    }
    sub->move(left, area.height() - size.height() * (row + 1));
    left += size.width();
  }
}

// ---- the actions

void TMainForm::FileOpen1Execute() {
  const QString file = FOpenWindow.Choose(this);
  ReturnFocus();
  if (file.isEmpty()) return;
  try {
    OpenVectorFile(file.toStdString());
  } catch (const std::exception& e) {
    // A request to close the editor made during the open takes effect after the error box too.
    THeldCloses held;
    TDesktopCloseRequests desktop(held);
    ShowException(e.what());
  }
  ReturnFocus();
}

void TMainForm::ReturnFocus() {
  if (TmdiVectorWnd* window = ActiveDocument())
    TakeBackFocus(*window);
  else
    TakeBackFocus(*this);
}

void TMainForm::acSettingsExecute() {
  if (!ExecuteSettings(FServices.config, this)) return;
  FServices.config.Save();
  RefreshAllWindows(1);
}

void TMainForm::acChangeToolSettingsExecute() {
  if (FTools->exec() == QDialog::Accepted) RefreshAllWindows(0);
}

void TMainForm::HelpAbout1Execute() {
  TAboutBox box({"Strovex CNC", "Viewer"}, "Version 2.1", this);
  box.exec();
}

void TMainForm::ShowHelpFile(const std::string& fileName) {
  if (!std::filesystem::exists(fileName)) {
    ShowException(HelpFileMissingText(fileName));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(fileName))))
    ShowException("No program to show the help file \"" + fileName + "\" was found.");
}

void TMainForm::PopupVertexMenu(TRealVertex& handle, QPoint globalPosition) {
  FVertexMenuTag = &handle;
  struct TClearTag {
    TRealVertex*& tag;
    ~TClearTag() { tag = nullptr; }
  } clear{FVertexMenuTag};
  pmVertex->exec(globalPosition);
}

void TMainForm::DisposeOf(TDrawingRemains remains) { FDisposals.Add(std::move(remains)); }

void TMainForm::VertexMenuClick(const std::function<void(TRealVertex&)>& operation) {
  if (FVertexMenuTag) operation(*FVertexMenuTag);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Each changed drawing is offered for saving first: when one stays open, so does every other window
  // and the program.
  QList<QMdiSubWindow*> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
  std::stable_partition(windows.begin(), windows.end(), [](QMdiSubWindow* sub) {
    const auto* window = qobject_cast<TmdiVectorWnd*>(sub->widget());
    return window && window->Changed();
  });
  for (QMdiSubWindow* sub : windows)
    if (!sub->close()) {
      event->ignore();
      return;
    }
  event->accept();
}

}  // namespace strovex::viewer
