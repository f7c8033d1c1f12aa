#pragma once
// The document window: one drawing in the editor's frame. It holds the drawing surface with its rulers,
// the reader that owns the document, the command list on the right, a tool bar with the zoom box, the
// tool box and the mouse-mode and drawing buttons, and a status bar; its actions connect the surface to
// saving, the work space, Z steps, offsets, pocket fills, optimisation, preview, copy and paste. Its
// View, Edit and Service menus are shown by the frame while it is the active window, and its shortcuts
// act only while the keyboard focus is inside it.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "editor/ui/PathToolsHost.h"
#include "editor/ui/TFileWindow.h"
#include "editor/view/VectorsViewHost.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace strovex {

class TCommandListPanel;
class TDrawingPrint;
class TDrawingRemains;
class TfToolsOptions;
class TGrObjClipoard;
class TPLTEditorConfig;
class TPolyLines;
class TRuler;
class TmdiVectorWnd;

// What a document window asks of the frame that holds it.
class IDocumentFrame {
 public:
  virtual ~IDocumentFrame() = default;
  // After a change of the tool table or a file opened (0), or of the settings (1).
  virtual void RefreshAllWindows(int mode) = 0;
  // The frame's vertex menu for this handle, at a screen point.
  virtual void PopupVertexMenu(TRealVertex& handle, QPoint globalPosition) = 0;
  // What is left of the window's drawing as the window goes, to be freed afterwards.
  virtual void DisposeOf(TDrawingRemains remains) = 0;
};

// The program-wide services every document window uses; all of them outlive the window.
struct TDocumentServices {
  TPLTEditorConfig& config;
  TfToolsOptions& tools;
  TGrObjClipoard& clipboard;
  IDocumentFrame& frame;
};

class TmdiVectorWnd : public QWidget, public TVectorsViewHost, public IPathToolsHost {
  Q_OBJECT

 public:
  explicit TmdiVectorWnd(TDocumentServices services, QWidget* parent = nullptr);
  ~TmdiVectorWnd() override;

  TPolyLines& Document() const;
  THGPLReader& Reader() override { return *FReader; }
  TVectorsView* View() const { return FView; }
  TCommandListPanel* CommandList() const { return pRight; }
  QStatusBar* StatusBar() const { return childStatusBar; }
  // The window's zoom (pixels per point) and the largest and smallest zoom its page allows.
  double Zoom() const { return FZoom; }
  double MaxZoom() const { return FMaxZoom; }
  double MinZoom() const { return FMinZoom; }
  int CurrentTool() const { return FCurrentTool; }
  // The View, Edit and Service menus that the frame shows while this window is active.
  QList<QMenu*> Menus() const { return FMenus; }

  // The document was filled: the drawing is shown, fitted into the window, with the job-file lines.
  void ShowDocument();
  // Shows or hides the picture shown while a file is read; showing it empties the page-size panel.
  void ShowLoadingPicture(bool on);
  // A zoom beyond the page's largest or below its smallest is taken as that limit, with a beep and a
  // word in the status bar.
  void SetWindowZoom(double zoom);
  // The zoom box's items for the document's page; then the whole page is fitted into the window.
  void FillZoomCombo();
  void FillToolBox();
  void SetCurrentTool(int toolNumber);
  // The cursor position in status panel 0 (surface pixels).
  void ShowCursorPosition(int x, int y);
  // Status panels 1 to 3, and the ruler actions as the settings say.
  void UpdateStatusBar();
  // After the settings changed: layout, status texts, command list and drawing again.
  void RefreshSettings();
  // After the tool table changed or a file was opened: every object takes the tool of its pen number.
  void RefreshTools();
  // Runs the checked dialect action again, which writes the command list anew.
  void RunDialectAction() override;

  // Saves the drawing through the save window in the window's dialect; true when it was written.
  bool SaveCommands();
  // The drawing changed since it was opened, created or last saved. The pass over the drawing hands
  // control to the event loop now and then.
  bool Changed() const;
  // The drawing as it is now counts as saved. geometry: the drawing's geometry as it is now, when a
  // pass that moved every object took it (TPolyLines::FitPage); otherwise it is walked here.
  void MarkSaved(const TDrawingPrint* geometry = nullptr);

  // IPathToolsHost
  QWidget* HostWidget() override { return this; }
  QString Caption() const override { return windowTitle(); }
  bool IsJobDialect() const override;
  QIcon CommandIcon(int index) const override;
  QColor CommandNameColor() const override;
  void ShowInformation(const QString& text) override;

  // TVectorsViewHost
  double WindowZoom(const TVectorsView& view) const override;
  void SetWindowZoom(TVectorsView& view, double zoom) override;
  void AssignCurrentTool(TGrObj& object) override;
  void MouseModeArrow(TVectorsView& view) override;
  void ObjectSelected(const TGrObj& object) override;
  void ClearActiveControl() override;
  void PopupVertexMenu(TRealVertex& handle, QPoint globalPosition) override;
  void Beep() override;
  void ShowError(const std::string& message) override;

  QAction* acMouseModeArrow = nullptr;
  QAction* acMouseModeScroll = nullptr;
  QAction* acMouseModeZoom = nullptr;
  QAction* acMouseModeShowPath = nullptr;
  QAction* acDrawLine = nullptr;
  QAction* acDrawRectangle = nullptr;
  QAction* acDrawTriangle = nullptr;
  QAction* acDrawEllpse = nullptr;
  QAction* acDrawDrill = nullptr;
  QAction* acActualScaleAllPage = nullptr;
  QAction* acActualScaleSelectedPolyLines = nullptr;
  QAction* acEditMode = nullptr;
  QAction* acSelectAll = nullptr;
  QAction* acDeletePolyLines = nullptr;
  QAction* EditCopy1 = nullptr;
  QAction* EditPaste1 = nullptr;
  QAction* EditCut1 = nullptr;
  QAction* acEditBringToFront = nullptr;
  QAction* acEditSendToBack = nullptr;
  QAction* acSetZStep = nullptr;
  QAction* acChangeOffset = nullptr;
  QAction* acWorkSpaceSettings = nullptr;
  QAction* acSaveCommands = nullptr;
  QAction* acViewGrid = nullptr;
  QAction* acViewLineSkeleton = nullptr;
  QAction* acViewRullerlnPoint = nullptr;
  QAction* acViewRullerInMM = nullptr;
  QAction* acViewPreviewAllFile = nullptr;
  QAction* acServiceSpiralPocket = nullptr;
  QAction* acServiceOptimization = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildActions();
  void BuildToolBar();
  void BuildMenus();
  QWidget* BuildWorkSpace();
  void BuildStatusBar();
  void WireCommandList();
  // The save window's filter and default extension follow the dialect.
  void UpdateSaveDialog();
  // Runs an action's handler; an error goes to the error box.
  void Guarded(const std::function<void()>& handler);
  // Runs an edit of the clipboard kind: any error only beeps.
  void Beeping(const std::function<void()>& handler);
  void SetMode(QAction* action, uint8_t mode, int shape);
  // The zoom box's text was typed, or entered (Enter, the box left, an item chosen): a text that is a
  // zoom zooms there, keeping the view's centre; an entered text that is none beeps and fits the page.
  // Once entered, the box shows the zoom in force.
  void ZoomBoxChanged(const QString& text, bool entered);
  void ZoomKeepingCentre(double zoom);
  void ShowZoomInBox();
  void LeaveEditMode();

  void acEditModeExecute();
  void acSelectAllExecute();
  void acDeletePolyLinesExecute();
  void EditCutExecute();
  void EditPasteExecute();
  void acEditBringToFrontExecute();
  void acEditSendToBackExecute();
  void acSetZStepExecute();
  void acChangeOffsetExecute();
  void acWorkSpaceSettingsExecute();
  void acViewGridExecute();
  void acViewLineSkeletonExecute();
  void SetRullerInMM(bool on);
  void acServiceSpiralPocketExecute();

  TDocumentServices FServices;
  std::unique_ptr<THGPLReader> FReader;
  double FZoom = 1.0;
  double FMaxZoom = 1.0;
  double FMinZoom = 0;
  // The page point the zoom box's zooms keep in the middle of the view, and the scroll position the
  // last of them left.
  struct TZoomCentre {
    double X = 0, Y = 0;
    int Left = -1, Top = -1;
  };
  std::optional<TZoomCentre> FZoomCentre;
  // How long the status bar says that a zoom was beyond the page's limits.
  static constexpr int ZoomLimitShownMs = 5000;
  int FCurrentTool = 1;
  uint64_t FSavedFingerprint = 0;
  bool FSaveFolderSet = false;

  QToolBar* ToolBar2 = nullptr;
  QComboBox* cbScale = nullptr;
  QComboBox* cbToolsOfPen = nullptr;
  QWidget* pWorkeSpase = nullptr;
  QLabel* Image = nullptr;
  TVectorsView* FView = nullptr;
  TRuler* HRuler = nullptr;
  TRuler* VRuler = nullptr;
  TCommandListPanel* pRight = nullptr;
  QStatusBar* childStatusBar = nullptr;
  QLabel* FStatusPanels[5] = {};
  TFileWindow SaveDialog{"SaveDialog", "Save command list", QFileDialog::AcceptSave};
  QActionGroup* FModes = nullptr;
  QList<QMenu*> FMenus;
};

}  // namespace strovex
