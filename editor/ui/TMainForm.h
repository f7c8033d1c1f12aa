#pragma once
// The editor's frame: the MDI area of document windows with the program's menus, tool bar and actions,
// the opening of files by their extension into new document windows, new drawings, the tool window and
// the plug-ins, the Settings window, help and the about box. The View, Edit and Service menus of the
// active document window are shown between its File and Window menus.

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

#include "editor/io/PlugInList.h"
#include "editor/ui/DrawingDisposal.h"
#include "editor/ui/TFileWindow.h"
#include "editor/ui/TMainFormValues.h"
#include "editor/ui/TmdiVectorWnd.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace strovex {

class TfToolsOptions;
class TGrObjClipoard;
class TPLTEditorConfig;

namespace viewer {

// What the frame works with; all of it outlives the frame.
struct TViewerServices {
  TPLTEditorConfig& config;
  TGrObjClipoard& clipboard;
  // The program folder, ending with "/": the plug-ins, the tool file and the help file are there.
  std::string exePath;
};

// The Open window's own filter; the plug-ins' filters are appended to it.
inline constexpr const char* DesignOpenFilter = "All  files|*.*|Plotter lfiles (*.HPG?; *.PLT;)|*.HPGL;*.hpg;*.PLT;*.HP;|Strovex|*.KF";

class TMainForm : public QMainWindow, private IDocumentFrame {
  Q_OBJECT

 public:
  explicit TMainForm(TViewerServices services, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up: the plug-ins beside the program are found and their file types join the Open window's
  // filter.
  void FormCreate();
  // The frame's first place on a screen whose free area (without panels) is `available`: its usual
  // size, made smaller where the area with room for the window manager's title bar and borders is
  // smaller, centred in the area.
  void PlaceWithin(const QRect& available);

  TfToolsOptions& Tools() const { return *FTools; }
  const TPlugInList& PlugIns() const { return FPlugIns; }
  QMdiArea* MdiArea() const { return MDIClient; }
  // The Open window: made for each use, keeping its last folder and filter in between.
  const TFileWindow& OpenWindow() const { return FOpenWindow; }
  QMenu* VertexMenu() const { return pmVertex; }
  // The document windows in the order they were opened, and the active one.
  QList<TmdiVectorWnd*> DocumentWindows() const;
  TmdiVectorWnd* ActiveDocument() const;

  // Opens the file in a new document window, or a new, empty drawing for an empty name. A name of no
  // existing file does nothing. A file that is refused (empty, or of no reader's extension), fails to
  // be read or gives nothing to draw raises its message and leaves no window; an import that the
  // plug-in ended (cancelled, or refused with its own message) closes its window without a message.
  // Memory that runs out anywhere in the open, its clean-up included, raises the message that names the
  // file. Returns the new window, or nullptr when there is none.
  TmdiVectorWnd* OpenVectorFile(const std::string& fileName);
  void UpdateStatusBar(TmdiVectorWnd& window);
  // 0 after the tool table changed or a file was opened, 1 after the settings changed.
  void RefreshAllWindows(int mode) override;
  // The help file; a missing one is reported.
  void ShowHelpFile(const std::string& fileName);
  // The error box: every error that reaches the message loop is shown here.
  void ShowException(const std::string& message);
  // The drawings of closed windows whose memory is still being freed (tests, benchmarks: Finish frees
  // it at once).
  TDisposals& Disposals() { return FDisposals; }

  QAction* FileNew1 = nullptr;
  QAction* FileOpen1 = nullptr;
  QAction* FileExit1 = nullptr;
  QAction* acSettings = nullptr;
  QAction* acChangeToolSettings = nullptr;
  QAction* acHelp = nullptr;
  QAction* HelpAbout1 = nullptr;
  QAction* WindowCascade1 = nullptr;
  QAction* WindowTileHorizontal1 = nullptr;
  QAction* WindowTileVertical1 = nullptr;
  QAction* WindowMinimizeAll1 = nullptr;
  QAction* WindowArrangeAll1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PopupVertexMenu(TRealVertex& handle, QPoint globalPosition) override;
  void DisposeOf(TDrawingRemains remains) override;

  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void BuildVertexMenu();
  void Guarded(const std::function<void()>& handler);
  TmdiVectorWnd* CreateDocumentWindow(const QString& caption);
  // OpenVectorFile's reading of a file into a window of its own.
  TmdiVectorWnd* OpenFileWindow(const std::string& fileName, TOpenFileKind kind);
  // The active window's View, Edit and Service menus take the place of the previous window's.
  void MergeMenus(QMdiSubWindow* active);
  void FillWindowMenu();
  // The windows that are not minimised share the area in strips: rows (horizontal) or columns.
  void TileWindows(Qt::Orientation orientation);
  // The minimised windows in a row along the area's bottom edge.
  void ArrangeIcons();

  void FileOpen1Execute();
  // After a modal window: the keys go to the active document window (or the frame) again.
  void ReturnFocus();
  void acSettingsExecute();
  void acChangeToolSettingsExecute();
  void HelpAbout1Execute();
  void VertexMenuClick(const std::function<void(TRealVertex&)>& operation);

  TViewerServices FServices;
  TPlugInList FPlugIns;
  TDisposals FDisposals;
  TfToolsOptions* FTools = nullptr;
  QMdiArea* MDIClient = nullptr;
  TFileWindow FOpenWindow{"OpenDialog", "Open vectors file", QFileDialog::AcceptOpen};
  QMenu* FWindowMenu = nullptr;
  QMenu* pmVertex = nullptr;
  // The handle the vertex menu was popped up for, while it is up.
  TRealVertex* FVertexMenuTag = nullptr;
  QList<QPointer<QAction>> FMergedMenus;
};

}  // namespace viewer
}  // namespace strovex
