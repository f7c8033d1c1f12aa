/*
 * The window for one drawing: it builds the actions, the tool bar with the zoom and tool boxes,
 * the rulers around the drawing surface, the status bar and the menus, and wires the command-list
 * panel to the surface. It owns the HGPL reader, whose Document is the drawing that the panel, the
 * surface and every operation here share. The zoom, the current tool and the fingerprint of the
 * last save are kept in the window. The actions must exist before the tool bar, menus and panel
 * wiring that use them. The destructor hands the reader and the surface's drawing to the frame to
 * be freed.
 */
#include "editor/ui/TmdiVectorWnd.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "editor/io/HGPLReader.h"
#include "editor/model/EditorConfig.h"
#include "editor/ui/DrawingDisposal.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/model/PolyLines.h"
#include "editor/model/DrawingFingerprint.h"
#include "editor/ui/FocusReturn.h"
#include "editor/ui/GlyphIcons.h"
#include "editor/ui/SelectionProperties.h"
#include "editor/ui/TCommandLineDelegate.h"
#include "editor/ui/TCommandListPanel.h"
#include "editor/ui/TOptiomizationDlgForm.h"
#include "editor/ui/TSetZStep.h"
#include "editor/ui/TSpiralPocketForm.h"
#include "editor/ui/TVectorWndValues.h"
#include "editor/ui/TfChangeOffset.h"
#include "editor/ui/TfPageSetup.h"
#include "editor/ui/TfPreviev.h"
#include "editor/ui/TfToolsOptions.h"
#include "editor/ui/ToolBarIcons.h"
#include "editor/view/EditFrame.h"
#include "editor/view/RealVertex.h"
#include "editor/view/Ruler.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"
#include "editor/view/ZoomArithmetic.h"
#include "foundation/EventHandOver.h"
#include "foundation/JpegImage.h"
#include "foundation/TUiServices.h"

namespace strovex {
namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The status bar's panels: cursor position, page size, resolution, ruler unit and one free panel, with
// the widths they share the bar by.
constexpr int StatusPanelWidths[5] = {150, 350, 130, 100, 100};

// The caption of every yes/no question this window asks.
const char* const ConfirmCaption = "Confirm";

// At the end of an operation that changed the objects, also a failed one: the command list, the
// count of objects and the edit-mode action follow the document.
class TListRefresh {
 public:
  // Holds the window by reference, so the guard must not outlive it; it is only ever made on the
  // stack inside an operation.
  explicit TListRefresh(TmdiVectorWnd& window) : FWindow(window) {}
  // RunDialectAction sets the edit-mode check from the document and writes the command list again
  // in the current dialect. Its error is shown here rather than thrown, because the destructor
  // also runs while an operation's own exception is unwinding, and a second throw would end the
  // program.
  ~TListRefresh() {
    try {
      FWindow.RunDialectAction();
    } catch (const std::exception& e) {
      FWindow.ShowError(e.what());
    }
  }
  // A copy would refresh the list a second time when it is destroyed.
  TListRefresh(const TListRefresh&) = delete;
  TListRefresh& operator=(const TListRefresh&) = delete;

 private:
  TmdiVectorWnd& FWindow;
};

}  // namespace

// FServices is the set of shared services (config, tools, frame, clipboard) passed in by value;
// the window reaches every other window only through it.
TmdiVectorWnd::TmdiVectorWnd(TDocumentServices services, QWidget* parent) : QWidget(parent), FServices(services) {
  setObjectName("mdiVectorWnd");
  // A click on the drawing takes the keyboard focus here, out of the command list, and the window's
  // shortcuts act while the focus is anywhere inside it.
  setFocusPolicy(Qt::StrongFocus);

  // The panel is made before the reader because the reader writes the command lines into the
  // panel's Lines().
  pRight = new TCommandListPanel(this);
  pRight->setMinimumWidth(125);
  FView = new TVectorsView(FServices.config, this);
  FView->setObjectName("View");
  FView->SetHost(this);
  // The reader uses the shared tool table by reference, so a change made in the tool window
  // reaches the next read without copying the table.
  FReader = std::make_unique<THGPLReader>(FServices.config, FServices.tools.Table(), FView, &pRight->Lines());
  // The reader's warnings go to a warning box owned by this window.
  FReader->OnWarning = [this](const std::string& text) { UiServices().Warn(this, "Warning", Text(text)); };
  // The panel and the reader share the same document; the destructor detaches it before the reader
  // goes.
  pRight->SetDocument(FReader->Document.get());

  // The order matters: the tool bar, the menus and WireCommandList all read the action pointers
  // that BuildActions sets, and BuildWorkSpace places FView, which must already exist.
  BuildActions();
  BuildToolBar();
  QWidget* workSpace = BuildWorkSpace();
  BuildStatusBar();
  BuildMenus();
  WireCommandList();

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("Splitter1");
  splitter->setHandleWidth(3);
  // Neither the drawing nor the command list can be dragged to nothing.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(workSpace);
  splitter->addWidget(pRight);
  // When the window grows, the drawing takes the extra width and the command list keeps its own.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // The command list is wide enough for its longest usual line; the drawing takes the rest.
  splitter->setSizes({600, std::max(203, pRight->PreferredWidth())});

  // From top to bottom: tool bar, the splitter that takes all extra height, and the status bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar2);
  layout->addWidget(splitter, 1);
  layout->addWidget(childStatusBar);

  // The save dialog's filter and suffix follow the dialect the panel starts in.
  UpdateSaveDialog();

  FillToolBox();
  // Tool 1 becomes the current tool; the box shows it only when the table has a tool 1.
  SetCurrentTool(1);
  acViewGrid->setChecked(FServices.config.ShowGrid);
  acViewLineSkeleton->setChecked(FServices.config.ShowLineSkeleton);
  FView->SetGridVisible(FServices.config.ShowGrid);
  FView->SetLineSkeleton(FServices.config.ShowLineSkeleton);
  // The surface stays hidden behind the loading picture until ShowDocument.
  FView->hide();
  UpdateStatusBar();
  // The fingerprint of the drawing as it is now is the unchanged state, so a window closed before
  // any edit asks nothing.
  MarkSaved();
}

// After the DisposeOf call FReader is empty, so Document() must not be used below it.
TmdiVectorWnd::~TmdiVectorWnd() {
  // The document leaves the surface and the command list first, while they are still there; then it
  // and its objects' controls are freed after the window, a part at a time.
  try {
    // Leaving edit mode can fail; the window is going anyway, so the error is dropped.
    Document().SetEditMode(false);
  } catch (const std::exception&) {
  }
  pRight->SetDocument(nullptr);
  Document().CommandListBox = nullptr;
  try {
    // The reader and the drawing taken from the surface are moved into one remains object that the
    // frame frees later.
    FServices.frame.DisposeOf(TDrawingRemains(std::move(FReader), FView->DropDrawing()));
  } catch (const std::exception&) {
    // Without room in the frame's queue the remains were freed at once.
  }
  FView->SetHost(nullptr);
}

// Valid only while FReader is held, that is, until the destructor hands it to the frame.
TPolyLines& TmdiVectorWnd::Document() const { return *FReader->Document; }

// ---- building

void TmdiVectorWnd::BuildActions() {
  // An empty caption takes the hint as the action's text; an empty hint takes the caption without
  // its '&' as the tooltip, so "&Copy" becomes "Copy". The shortcut acts only while the focus is
  // inside this window, so several drawing windows can share the same keys. Each handler runs
  // through Guarded, so an exception becomes an error box.
  const auto action = [this](QAction*& slot, const char* name, const QString& caption, const QString& hint,
                             const QKeySequence& key, const std::function<void()>& handler) {
    slot = new QAction(caption.isEmpty() ? hint : caption, this);
    slot->setObjectName(name);
    slot->setToolTip(hint.isEmpty() ? QString(caption).remove('&') : hint);
    slot->setStatusTip(slot->toolTip());
    if (!key.isEmpty()) slot->setShortcut(key);
    slot->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(slot);
    connect(slot, &QAction::triggered, this, [this, handler] { Guarded(handler); });
  };

  // The nine mouse modes: each sets the surface's mode and shape, then checks itself alone.
  struct TModeAction {
    QAction** slot;
    const char* name;
    const char* hint;
    QKeySequence key;
    uint8_t mode;
    int shape;  // -1: the shape stays
    TToolBarIcon icon;
  };
  const TModeAction modes[] = {
      {&acMouseModeArrow, "acMouseModeArrow", "Mouse as arrow", Qt::Key_F2, TVectorsView::mmArrow, -1, TToolBarIcon::Arrow},
      {&acMouseModeScroll, "acMouseModeScroll", "Move page", Qt::Key_F4, TVectorsView::mmScroll, -1, TToolBarIcon::Scroll},
      {&acMouseModeZoom, "acMouseModeZoom", "Zoom", Qt::Key_F5, TVectorsView::mmZoom, TVectorsView::dsZoom, TToolBarIcon::ZoomArea},
      {&acMouseModeShowPath, "acMouseModeShowPath", "Show path mode", Qt::Key_F12, TVectorsView::mmShowPath, -1,
       TToolBarIcon::ShowPath},
      {&acDrawLine, "acDrawLine", "Draw line", {}, TVectorsView::mmDraw, TVectorsView::dsLine, TToolBarIcon::Line},
      {&acDrawRectangle, "acDrawRectangle", "Rectangle (Use pressed Ctrl for draw square)", {}, TVectorsView::mmDraw,
       TVectorsView::dsRectangle, TToolBarIcon::Rectangle},
      {&acDrawTriangle, "acDrawTriangle", "Darw tiangle (use Ctrl)", {}, TVectorsView::mmDraw, TVectorsView::dsTriangle,
       TToolBarIcon::Triangle},
      {&acDrawEllpse, "acDrawEllpse", "Draw ellipse (use Ctrl for draw circle)", {}, TVectorsView::mmDraw, TVectorsView::dsEllipse,
       TToolBarIcon::Ellipse},
      {&acDrawDrill, "acDrawDrill", "Draw drill", {}, TVectorsView::mmDraw, TVectorsView::dsDrill, TToolBarIcon::Drill},
  };
  // A QActionGroup is exclusive by default, so checking one mode unchecks the other eight.
  FModes = new QActionGroup(this);
  for (const TModeAction& m : modes) {
    // A reference to the member itself: the handler captures it and reads the action when it runs,
    // long after this loop.
    QAction*& slot = *m.slot;
    const uint8_t mode = m.mode;
    const int shape = m.shape;
    action(slot, m.name, {}, m.hint, m.key, [this, &slot, mode, shape] { SetMode(slot, mode, shape); });
    slot->setIcon(ToolBarIcon(m.icon));
    slot->setCheckable(true);
    FModes->addAction(slot);
  }
  // Only the check is set here; the surface's mouse mode is not changed by this line.
  acMouseModeArrow->setChecked(true);

  // ZoomToFit(true) fits the whole page, ZoomToFit(false) the selected poly lines.
  action(acActualScaleAllPage, "acActualScaleAllPage", {}, "All page on display", Qt::Key_F7, [this] { FView->ZoomToFit(true); });
  acActualScaleAllPage->setIcon(ToolBarIcon(TToolBarIcon::FitPage));
  action(acActualScaleSelectedPolyLines, "acActualScaleSelectedPolyLines", {}, "Actual scale selected PolyLines", Qt::Key_F6,
         [this] { FView->ZoomToFit(false); });
  acActualScaleSelectedPolyLines->setIcon(ToolBarIcon(TToolBarIcon::ZoomSelected));
  action(acEditMode, "acEditMode", "Edit mode", {}, Qt::Key_F8, [this] { acEditModeExecute(); });
  acEditMode->setCheckable(true);
  acEditMode->setIcon(ToolBarIcon(TToolBarIcon::EditMode));
  action(acSelectAll, "acSelectAll", "Select all objects", {}, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { acSelectAllExecute(); });
  action(acDeletePolyLines, "acDeletePolyLines", {}, "Delete selected poly lines", QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { acDeletePolyLinesExecute(); });
  acDeletePolyLines->setIcon(ToolBarIcon(TToolBarIcon::Delete));
  // Clipboard actions beep on failure instead of showing an error box.
  action(EditCopy1, "EditCopy1", "&Copy", {}, QKeySequence(Qt::CTRL | Qt::Key_C),
         [this] { Beeping([this] { FServices.clipboard.CopySelection(Document()); }); });
  action(EditPaste1, "EditPaste1", "&Paste", {}, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Beeping([this] { EditPasteExecute(); }); });
  action(EditCut1, "EditCut1", "Cu&t", {}, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Beeping([this] { EditCutExecute(); }); });
  action(acEditBringToFront, "acEditBringToFront", "Bring to front", {}, QKeySequence(Qt::CTRL | Qt::Key_PageUp),
         [this] { acEditBringToFrontExecute(); });
  action(acEditSendToBack, "acEditSendToBack", "Send to back", {}, QKeySequence(Qt::CTRL | Qt::Key_PageDown),
         [this] { acEditSendToBackExecute(); });
  action(acSetZStep, "acSetZStep", {}, "Set Z Step", {}, [this] { acSetZStepExecute(); });
  acSetZStep->setIcon(GlyphIcon("Z", QColor(170, 30, 30)));
  action(acChangeOffset, "acChangeOffset", "Change offset", {}, {}, [this] { acChangeOffsetExecute(); });
  acChangeOffset->setIcon(GlyphIcon("O", QColor(90, 90, 90)));
  action(acWorkSpaceSettings, "acWorkSpaceSettings", {}, "Work space property", QKeySequence(Qt::ALT | Qt::Key_F1),
         [this] { acWorkSpaceSettingsExecute(); });
  acWorkSpaceSettings->setIcon(ToolBarIcon(TToolBarIcon::WorkSpace));
  // The caption appears in menus and the longer hint in the tooltip and status bar.
  action(acSaveCommands, "acSaveCommands", "Save Comd list", "Save Command list", QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { SaveCommands(); });
  acSaveCommands->setIcon(ToolBarIcon(TToolBarIcon::Save));
  action(acViewGrid, "acViewGrid", "Grid", "Show grid", {}, [this] { acViewGridExecute(); });
  acViewGrid->setCheckable(true);
  action(acViewLineSkeleton, "acViewLineSkeleton", "Line skeleton", "Show line skeleton", {}, [this] { acViewLineSkeletonExecute(); });
  acViewLineSkeleton->setCheckable(true);
  // The two ruler units are checkable but not grouped; UpdateStatusBar checks exactly one of them
  // from the config.
  action(acViewRullerlnPoint, "acViewRullerlnPoint", "Ruller in points", {}, {}, [this] { SetRullerInMM(false); });
  acViewRullerlnPoint->setCheckable(true);
  action(acViewRullerInMM, "acViewRullerInMM", "Ruller in MM", {}, {}, [this] { SetRullerInMM(true); });
  acViewRullerInMM->setCheckable(true);
  action(acViewPreviewAllFile, "acViewPreviewAllFile", "Preview all result file", {}, {}, [this] { ShowPreview(*this); });
  action(acServiceSpiralPocket, "acServiceSpiralPocket", "Spiral pocket", {}, {}, [this] { acServiceSpiralPocketExecute(); });
  action(acServiceOptimization, "acServiceOptimization", "Optimization", "Optimization by Tools and Locations", {},
         [this] { RunOptimization(*this); });
}

void TmdiVectorWnd::BuildToolBar() {
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName("ToolBar2");
  ToolBar2->setIconSize(QSize(24, 24));

  // The box both offers zoom percentages and accepts any typed one; NoInsert keeps typed values
  // out of the item list.
  cbScale = new QComboBox(this);
  cbScale->setObjectName("cbScale");
  cbScale->setEditable(true);
  cbScale->setInsertPolicy(QComboBox::NoInsert);
  cbScale->setToolTip("Scale");
  cbScale->setMinimumWidth(78);
  // Shown before any document sets a zoom.
  cbScale->setEditText("100");
  // What is typed is taken as it stands: a typed "1" is 1 %, not the item "10" completed from it.
  cbScale->setCompleter(nullptr);
  // The operator's typing and choice only: the window's own changes of the text must not zoom again.
  connect(cbScale->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { ZoomBoxChanged(text, false); });
  // A choice from the list counts as entered, as does Enter or leaving the box.
  connect(cbScale, &QComboBox::activated, this, [this](int index) { ZoomBoxChanged(cbScale->itemText(index), true); });
  connect(cbScale->lineEdit(), &QLineEdit::editingFinished, this, [this] { ZoomBoxChanged(cbScale->currentText(), true); });

  cbToolsOfPen = new QComboBox(this);
  cbToolsOfPen->setObjectName("cbToolsOfPen");
  cbToolsOfPen->setToolTip("Tool Selection");
  cbToolsOfPen->setMinimumWidth(136);
  cbToolsOfPen->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Filling the box selects its first item: only the operator's choice sets the current tool.
  connect(cbToolsOfPen, &QComboBox::activated, this,
          [this](int index) { Guarded([this, index] { SetCurrentTool(cbToolsOfPen->itemData(index).toInt()); }); });

  // Holds both boxes; the tool-bar table places it where its row has a name but no action.
  auto* pLeftToolBar = new QWidget(this);
  pLeftToolBar->setObjectName("pLeftToolBar");
  auto* boxes = new QHBoxLayout(pLeftToolBar);
  boxes->setContentsMargins(2, 0, 2, 0);
  boxes->addWidget(cbScale);
  boxes->addWidget(cbToolsOfPen);

  // Rows in tool-bar order: a row with neither action nor name is a separator.
  const struct {
    QAction* action;
    const char* name;
    const char* hint;  // the button's own hint, else the action's
  } buttons[] = {
      {acSaveCommands, "ToolButton4", nullptr},
      {nullptr, nullptr, nullptr},
      {acWorkSpaceSettings, "ToolButton12", "Work Space Property"},
      {nullptr, "pLeftToolBar", nullptr},
      {nullptr, nullptr, nullptr},
      {acMouseModeArrow, "ToolButton14", nullptr},
      {acMouseModeShowPath, "btnShowPath", nullptr},
      {acMouseModeScroll, "ToolButton15", "Pan zoomed area."},
      {nullptr, nullptr, nullptr},
      {acDeletePolyLines, "ToolButton25", "Delete Selected Poly Lines"},
      {nullptr, nullptr, nullptr},
      {acMouseModeZoom, "ToolButton16", "Zoom Area"},
      {acActualScaleSelectedPolyLines, "ToolButton18", "Zoom Selected Poly Lines"},
      {acActualScaleAllPage, "ToolButton17", "Fit Image To Page"},
      {nullptr, nullptr, nullptr},
      {acDrawLine, "ToolButton27", nullptr},
      {acDrawRectangle, "ToolButton21", "Rectangle (Hold Ctrl To Draw Keep All Sides Same Length)"},
      {acDrawTriangle, "ToolButton22", "Darw tiangle (Hold Ctrl To Draw Keep All Sides Same Length)"},
      {acDrawEllpse, "ToolButton23", "Draw ellipse (Hold Ctrl To Draw A Circle)"},
      {acDrawDrill, "ToolButton33", nullptr},
      {nullptr, nullptr, nullptr},
      {acEditMode, "ToolButton29", nullptr},
  };
  for (const auto& b : buttons) {
    if (!b.action) {
      if (b.name)
        ToolBar2->addWidget(pLeftToolBar);
      else
        ToolBar2->addSeparator();
      continue;
    }
    ToolBar2->addAction(b.action);
    // The tool button the tool bar made for the action takes the row's name and, when given, its
    // own hint.
    QWidget* button = ToolBar2->widgetForAction(b.action);
    button->setObjectName(b.name);
    if (b.hint) button->setToolTip(b.hint);
  }
}

// Rulers sit on the top row across both columns and on the left column; the surface and the
// loading picture share the remaining cell, and whichever is raised is seen.
QWidget* TmdiVectorWnd::BuildWorkSpace() {
  pWorkeSpase = new QWidget(this);
  pWorkeSpase->setObjectName("pWorkeSpase");
  HRuler = new TRuler(pWorkeSpase);
  HRuler->setObjectName("HRuler");
  HRuler->SetView(FView);
  VRuler = new TRuler(pWorkeSpase);
  VRuler->setObjectName("VRuler");
  VRuler->SetVertical(true);
  VRuler->SetView(FView);

  // The picture shown while a file is read; a picture that cannot be decoded leaves the place empty.
  Image = new QLabel(pWorkeSpase);
  Image->setObjectName("Image");
  Image->setScaledContents(true);
  Image->setMinimumSize(1, 1);
  try {
    // The picture comes from the program's Qt resources.
    Image->setPixmap(QPixmap::fromImage(LoadJpeg(":/editor/Loading.jpg")));
  } catch (const EJpegImage&) {
  }

  auto* grid = new QGridLayout(pWorkeSpase);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(HRuler, 0, 0, 1, 2);
  grid->addWidget(VRuler, 1, 0);
  grid->addWidget(FView, 1, 1);
  grid->addWidget(Image, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  return pWorkeSpase;
}

// Five panels from the widths table, each stretched in proportion to its width and never wider
// than it: cursor, page size, resolution, ruler unit and a free one.
void TmdiVectorWnd::BuildStatusBar() {
  childStatusBar = new QStatusBar(this);
  childStatusBar->setObjectName("childStatusBar");
  childStatusBar->setSizeGripEnabled(false);
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(childStatusBar);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setMaximumWidth(StatusPanelWidths[i]);
    panel->setMinimumWidth(20);
    childStatusBar->addWidget(panel, StatusPanelWidths[i]);
    FStatusPanels[i] = panel;
  }
}

// The menus are kept in FMenus and are not put on any bar here.
void TmdiVectorWnd::BuildMenus() {
  auto* view = new QMenu("View", this);
  view->setObjectName("View1");
  view->addAction(acViewPreviewAllFile);
  QMenu* rulers = view->addMenu("Ruller mode");
  rulers->setObjectName("Rullermode1");
  rulers->addAction(acViewRullerlnPoint);
  rulers->addAction(acViewRullerInMM);
  view->addAction(acViewGrid);
  view->addAction(acViewLineSkeleton);

  auto* edit = new QMenu("Edit", this);
  edit->setObjectName("Edit1");
  edit->addAction(acEditMode);
  edit->addSeparator();
  for (QAction* a : {EditCopy1, EditPaste1, EditCut1}) edit->addAction(a);
  edit->addSeparator();
  edit->addAction(acSelectAll);
  edit->addSeparator();
  edit->addAction(acEditBringToFront);
  edit->addAction(acEditSendToBack);

  auto* service = new QMenu("Service", this);
  service->setObjectName("Service1");
  service->addAction(acServiceOptimization);
  service->addAction(acServiceSpiralPocket);
  FMenus = {view, edit, service};
}

// Gives the panel the window's actions and the hooks through which list edits reach the surface's
// edit handles.
void TmdiVectorWnd::WireCommandList() {
  pRight->SetWindowActions(acDeletePolyLines, acSetZStep, acChangeOffset);
  TCommandListViewHooks hooks;
  // A vertex chosen in the list selects its handle, when the surface has one and it is not yet
  // selected.
  hooks.SelectVertexHandle = [this](TGrVertex& vertex) {
    TRealVertex* handle = FView->Edits().HandleOf(&vertex);
    if (handle && !handle->Selected) handle->SetSelected(true);
  };
  hooks.EditedObjectMoved = [this](TGrObj&) { FView->Edits().FollowObject(); };
  hooks.DeleteVertex = [this](TGrPolyLine&, TGrVertex& vertex) { FView->Edits().DeleteVertex(&vertex); };
  // The edits object takes its insertion place from HitIndex, HitX and HitY, so they are set
  // before InsertVertex is called.
  hooks.InsertVertex = [this](TGrPolyLine&, int index, double x, double y) {
    TGrEdits& edits = FView->Edits();
    edits.HitIndex = index;
    edits.HitX = x;
    edits.HitY = y;
    edits.InsertVertex();
  };
  pRight->SetViewHooks(std::move(hooks));
  // The document asks the surface which dialect is on: it must know before the list is written anew.
  connect(pRight->acGenerateKf, &QAction::toggled, this, [this](bool job) { FView->SetPlotDialect(!job); });
  connect(pRight, &TCommandListPanel::DialectChanged, this, &TmdiVectorWnd::UpdateSaveDialog);
  // While a list line is being edited, the surface and the optimization are disabled so the
  // drawing cannot change under the edit.
  connect(pRight, &TCommandListPanel::EditingChanged, this, [this](bool on) {
    FView->setEnabled(!on);
    acServiceOptimization->setEnabled(!on);
  });
  // Without a handle for the vertex no menu opens.
  connect(pRight, &TCommandListPanel::VertexMenuRequested, this, [this](TGrVertex* vertex, const QPoint& position) {
    if (TRealVertex* handle = FView->Edits().HandleOf(vertex)) FServices.frame.PopupVertexMenu(*handle, position);
  });
}

// Called at start and whenever the panel switches dialect, so the dialog proposes the matching
// file type.
void TmdiVectorWnd::UpdateSaveDialog() {
  SaveDialog.SetFilter(pRight->SaveFilter().toStdString());
  SaveDialog.SetDefaultSuffix(pRight->DefaultSuffix());
}

// ---- errors

void TmdiVectorWnd::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

// As Guarded, but the failure gives a beep and no message.
void TmdiVectorWnd::Beeping(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception&) {
    Beep();
  }
}

// ---- showing the document

void TmdiVectorWnd::ShowLoadingPicture(bool on) {
  Image->setVisible(on);
  if (!on) return;
  Image->raise();
  // The page is not known before the file is read (a plug-in's dialogs come first): no size is shown
  // until UpdateStatusBar.
  FStatusPanels[1]->clear();
}

// Shows the surface after a read, fits the zoom to the page and writes the job command list.
void TmdiVectorWnd::ShowDocument() {
  ShowLoadingPicture(false);
  FView->show();
  // The surface's size decides the zoom that fits the page: the layout is done now, not later.
  pWorkeSpase->layout()->activate();
  const int left = FView->ScrollPosition(Qt::Horizontal), top = FView->ScrollPosition(Qt::Vertical);
  // Runs on every exit, also a thrown one: the scroll ranges follow the surface's size and the
  // scroll returns to where it was before the zoom box was filled.
  struct TRestore {
    TVectorsView* view;
    int left, top;
    ~TRestore() {
      view->SetScrollRanges(view->SurfaceWidth(), view->SurfaceHeight());
      view->SetScrollPosition(Qt::Horizontal, left);
      view->SetScrollPosition(Qt::Vertical, top);
    }
  } restore{FView, left, top};
  FillZoomCombo();
  // The first list written for a new drawing is in the job dialect.
  pRight->acGenerateKfExecute();
}

// The zoom limits follow the page size; the box lists the zooms up to the largest, then the whole
// page is fitted.
void TmdiVectorWnd::FillZoomCombo() {
  FMaxZoom = MaxZoomFor(Document().PageWidth, Document().PageHeight);
  FMinZoom = MinZoomFor(Document().PageWidth, Document().PageHeight);
  cbScale->clear();
  for (const std::string& item : ZoomBoxItems(FMaxZoom)) cbScale->addItem(Text(item));
  acActualScaleAllPage->trigger();
}

// Example: with limits 10 and 800, a zoom of 1200 becomes 800 with a beep and the limit message
// for ZoomLimitShownMs; 5 becomes 10 the same way.
void TmdiVectorWnd::SetWindowZoom(double zoom) {
  // A window without room for the page (minimised, or not laid out) has no zoom to fit it with.
  if (!std::isfinite(zoom) || zoom <= 0) {
    Beep();
    return;
  }
  if (zoom > FMaxZoom || zoom < FMinZoom) {
    const bool largest = zoom > FMaxZoom;
    zoom = largest ? FMaxZoom : FMinZoom;
    Beep();
    childStatusBar->showMessage(Text(ZoomLimitText(zoom, largest)), ZoomLimitShownMs);
  }
  FZoom = zoom;
  // The reader rescales the drawing for the zoom, handing control to the event loop now and then.
  FReader->SetZoom(zoom, MainThreadPacer());
  ShowZoomInBox();
}

// Returns when the box already shows the zoom, so the operator's cursor is not moved while typing.
void TmdiVectorWnd::ShowZoomInBox() {
  const QString text = Text(ZoomBoxText(FZoom));
  if (cbScale->currentText() == text) return;
  cbScale->setEditText(text);
  // A long zoom shows its leading digits, unless the operator is typing there.
  if (!cbScale->lineEdit()->hasFocus()) cbScale->lineEdit()->setCursorPosition(0);
}

// FZoomCentre keeps the page point at the middle of the view, in unzoomed units, and the scroll
// position left after the last centring.
void TmdiVectorWnd::ZoomKeepingCentre(double zoom) {
  // The page point in the middle of the view stays there: a new zoom would otherwise show the page
  // from its top left corner. Typed key by key, a zoom passes through smaller ones that may show the
  // whole page: the point is kept from the first key on, as long as nothing else moved the view.
  const int left = FView->ScrollPosition(Qt::Horizontal), top = FView->ScrollPosition(Qt::Vertical);
  if (!FZoomCentre || FZoomCentre->Left != left || FZoomCentre->Top != top) {
    const QSize client = FView->viewport()->size();
    // Example: scroll left 200, view width 600, zoom 2 gives X = (200 + 300) / 2 = 250. It uses
    // the old zoom, so it must come before SetWindowZoom.
    FZoomCentre = TZoomCentre{(left + client.width() / 2.0) / FZoom, (top + client.height() / 2.0) / FZoom};
  }
  SetWindowZoom(zoom);
  const QSize client = FView->viewport()->size();
  FView->SetScrollPosition(Qt::Horizontal, CentredScroll(FZoomCentre->X, 0, FZoom, client.width()));
  FView->SetScrollPosition(Qt::Vertical, CentredScroll(FZoomCentre->Y, 0, FZoom, client.height()));
  // The scroll as left now: the next keystroke finds it unchanged and keeps the same page point.
  FZoomCentre->Left = FView->ScrollPosition(Qt::Horizontal);
  FZoomCentre->Top = FView->ScrollPosition(Qt::Vertical);
}

// TypedZoom gives no zoom for an unfinished text. Entered, a valid zoom is rewritten in the box's
// own form, for example after clamping. Entered with no zoom, or when reading or applying it
// fails, the window beeps and fits the whole page; a failure while typing does the same.
void TmdiVectorWnd::ZoomBoxChanged(const QString& text, bool entered) {
  try {
    const std::optional<double> zoom = TypedZoom(text.toStdString());
    if (zoom && *zoom != FZoom) ZoomKeepingCentre(*zoom);
    // A text on its way to a zoom ("", "0", "0.") leaves the zoom as it is until it is entered.
    if (zoom || !entered) {
      if (entered) ShowZoomInBox();
      return;
    }
  } catch (const std::exception&) {
  }
  Beep();
  acActualScaleAllPage->trigger();
  ShowZoomInBox();
}

// ---- tools

void TmdiVectorWnd::FillToolBox() {
  FServices.tools.FillToolCombo(cbToolsOfPen);
  // The box keeps showing the current tool when the table still has it.
  if (const int index = cbToolsOfPen->findData(FCurrentTool); index >= 0) cbToolsOfPen->setCurrentIndex(index);
}

// The number is kept even when the table lacks the tool; the box then keeps its item.
void TmdiVectorWnd::SetCurrentTool(int toolNumber) {
  FCurrentTool = toolNumber;
  if (const int index = cbToolsOfPen->findData(toolNumber); index >= 0) cbToolsOfPen->setCurrentIndex(index);
  TPolyLines& document = Document();
  // Each selected object with another tool gets the new one, its bounds recalculated and itself
  // repainted; objects already on the tool are skipped.
  for (TGrObj* object : document.Selects.Items()) {
    if (object->ToolNumber == toolNumber) continue;
    FServices.tools.AssignToolByNumber(*object, toolNumber);
    object->RecalcBounds();
    FView->RepaintObject(*object);
  }
  // The edited object writes its commands to the list again and its handles are refreshed.
  if (TGrObj* edited = document.EditMode ? document.EditedObject() : nullptr) {
    edited->GenerateCommands(document.CommandListBox, nullptr);
    FView->Edits().Refresh();
  }
}

// Gives the object the record of the current tool by number.
void TmdiVectorWnd::AssignCurrentTool(TGrObj& object) { FServices.tools.AssignToolByNumber(object, FCurrentTool); }

// The box shows the object's tool; the current tool itself stays as it is.
void TmdiVectorWnd::ObjectSelected(const TGrObj& object) {
  if (const int index = cbToolsOfPen->findData(object.ToolNumber); index >= 0) cbToolsOfPen->setCurrentIndex(index);
}

// Called after the tool table changed: objects are matched to tools again by their pen numbers.
void TmdiVectorWnd::RefreshTools() {
  // A drawing whose tools stay as they are is neither assigned again nor drawn again: closing
  // "Missing Tools" with nothing changed costs no repaint of a drawing of millions of vertices.
  TPolyLines& document = Document();
  bool changes = false;
  TEventPacer pacer = MainThreadPacer();
  // The first pass only looks for one object whose tool would change and stops at it.
  for (int i = 0; i < document.Count() && !changes; ++i) {
    changes = FServices.tools.Table().AssignToolByPenChanges(*document.Objects(i), document.Objects(i)->PenNumber);
    pacer.Poll();
  }
  if (changes) {
    // The second pass assigns every object inside one document update.
    TDocumentUpdate update(document);
    for (int i = 0; i < document.Count(); ++i) {
      TGrObj& object = *document.Objects(i);
      FServices.tools.AssignToolByPen(object, object.PenNumber);
    }
  }
  // The box and the command list are refreshed even when no tool changed.
  FillToolBox();
  RunDialectAction();
  if (changes) FView->RepaintView();
}

// ---- status bar and settings

void TmdiVectorWnd::ShowCursorPosition(int x, int y) {
  const TPolyLines& document = Document();
  FStatusPanels[0]->setText(
      Text(CursorPositionText(x, y, document.Zoom, document.PageHeight, document.PointsPerMm, FServices.config.RullerInMM)));
}

// Page size, resolution and ruler unit are shown, the unit's menu checks follow the config, and
// both rulers are repainted.
void TmdiVectorWnd::UpdateStatusBar() {
  const TPolyLines& document = Document();
  const bool inMM = FServices.config.RullerInMM;
  FStatusPanels[1]->setText(Text(PageSizeText(document.PageWidth, document.PageHeight, document.PointsPerMm)));
  FStatusPanels[2]->setText(Text(StepText(document.PointsPerMm)));
  FStatusPanels[3]->setText(Text(ScaleText(inMM)));
  acViewRullerlnPoint->setChecked(!inMM);
  acViewRullerInMM->setChecked(inMM);
  HRuler->update();
  VRuler->update();
}

// After a change of the settings: repaint, status bar and command list.
void TmdiVectorWnd::RefreshSettings() {
  FView->RepaintView();
  UpdateStatusBar();
  RunDialectAction();
}

// The unit is set in the shared config but not saved to it here.
void TmdiVectorWnd::SetRullerInMM(bool on) {
  FServices.config.RullerInMM = on;
  UpdateStatusBar();
}

// Writes the command list in whichever dialect the panel is in.
void TmdiVectorWnd::RunDialectAction() {
  // Operations may have left edit mode on their own (the edited object was deleted or changed).
  acEditMode->setChecked(Document().EditMode);
  if (pRight->IsPlotDialect())
    pRight->acGenarateHPGLExecute();
  else
    pRight->acGenerateKfExecute();
}

// ---- modes and view options

void TmdiVectorWnd::SetMode(QAction* action, uint8_t mode, int shape) {
  if (shape >= 0) FView->SetDrawShape(static_cast<uint8_t>(shape));
  FView->SetMouseMode(mode);
  // The path mode draws the drawing differently, so it is repainted at once.
  if (mode == TVectorsView::mmShowPath) FView->RepaintView();
  action->setChecked(true);
}

// The view argument is not used; there is one surface per window.
void TmdiVectorWnd::MouseModeArrow(TVectorsView&) { SetMode(acMouseModeArrow, TVectorsView::mmArrow, -1); }

// The grid setting is stored in the config and saved at once.
void TmdiVectorWnd::acViewGridExecute() {
  FServices.config.ShowGrid = acViewGrid->isChecked();
  FView->SetGridVisible(FServices.config.ShowGrid);
  FServices.config.Save();
}

void TmdiVectorWnd::acViewLineSkeletonExecute() {
  FServices.config.ShowLineSkeleton = acViewLineSkeleton->isChecked();
  FView->SetLineSkeleton(FServices.config.ShowLineSkeleton);
  FServices.config.Save();
}

// ---- editing

void TmdiVectorWnd::acEditModeExecute() {
  Document().SetEditMode(!Document().EditMode);
  acEditMode->setChecked(Document().EditMode);
}

void TmdiVectorWnd::LeaveEditMode() {
  Document().SetEditMode(false);
  acEditMode->setChecked(false);
}

// Runs only after Ok. TRepaint marks the selection for repaint on every exit, also a thrown one.
void TmdiVectorWnd::acSelectAllExecute() {
  if (UiServices().Ask(this, ConfirmCaption, "Do you want select all objects", QMessageBox::Ok | QMessageBox::Cancel) !=
      QMessageBox::Ok)
    return;
  struct TRepaint {
    TVectorsView* view;
    ~TRepaint() { view->Selects().Invalidate(); }
  } repaint{FView};
  FView->SelectAll();
}

// Nothing happens without a selection or without Yes; edit mode is left first.
void TmdiVectorWnd::acDeletePolyLinesExecute() {
  if (Document().Selects.Count() == 0) return;
  if (UiServices().Ask(this, ConfirmCaption, "Do you want delete selected polylines?", QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  if (Document().EditMode) acEditModeExecute();
  FView->Selects().Clear(true);
  RunDialectAction();
}

// The refresh guard is made after leaving edit mode, so its destructor rewrites the list after the
// selection is cleared, also when copying fails.
void TmdiVectorWnd::EditCutExecute() {
  LeaveEditMode();
  TListRefresh refresh(*this);
  FServices.clipboard.CopySelection(Document());
  FView->Selects().Clear(true);
}

// The pasted objects become the selection: the edited object leaves edit mode first, as for a cut.
void TmdiVectorWnd::EditPasteExecute() {
  LeaveEditMode();
  TListRefresh refresh(*this);
  FServices.clipboard.PasteInto(Document());
}

// Only the first selected object is moved.
void TmdiVectorWnd::acEditBringToFrontExecute() {
  if (TGrObj* first = Document().Selects.Count() ? Document().Selects.Objects(0) : nullptr) FView->BringObjectToFront(*first);
}

void TmdiVectorWnd::acEditSendToBackExecute() {
  if (TGrObj* first = Document().Selects.Count() ? Document().Selects.Objects(0) : nullptr) FView->SendObjectToBack(*first);
}

// Nothing happens without a selection; a cancelled dialog gives no step.
void TmdiVectorWnd::acSetZStepExecute() {
  if (Document().Selects.Count() == 0) return;
  if (const std::optional<double> zStep = AskZStep(this)) SetSelectionZStep(Document(), *zStep);
}

void TmdiVectorWnd::acChangeOffsetExecute() { ChangeOffsetMode(Document(), this); }

// TRefill runs on every exit, also on cancel or a throw, so the zoom box follows the page size.
// Only an accepted edit rewrites the list, refreshes all windows and saves the config.
void TmdiVectorWnd::acWorkSpaceSettingsExecute() {
  struct TRefill {
    TmdiVectorWnd* window;
    ~TRefill() {
      try {
        window->FillZoomCombo();
      } catch (const std::exception& e) {
        window->ShowError(e.what());
      }
    }
  } refill{this};
  if (!EditWorkSpace(Document(), FServices.config, this)) return;
  RunDialectAction();
  FServices.frame.RefreshAllWindows(1);
  FServices.config.Save();
}

// Leaves edit mode first; the list is refreshed even when the fill fails.
void TmdiVectorWnd::acServiceSpiralPocketExecute() {
  LeaveEditMode();
  TListRefresh refresh(*this);
  RunPocketFill(Document(), FServices.tools.Table(), this);
}

// ---- saving and closing

bool TmdiVectorWnd::SaveCommands() {
  if (!FServices.tools.CheckToolDepths(Document(), this)) return false;
  const QString caption = windowTitle();
  // A drawing read from a file is saved beside it unless the operator chose another folder before.
  if (!FSaveFolderSet && caption.contains('/')) {
    SaveDialog.SetFolder(QFileInfo(caption).absolutePath());
    FSaveFolderSet = true;
  }
  const QString file = SaveDialog.Choose(this, Text(ProposedSaveName(caption.toStdString())));
  // The focus returns to this window after the file dialog.
  TakeBackFocus(*this);
  if (file.isEmpty()) return false;
  FReader->SaveDrawing(file.toStdString(), nullptr);
  MarkSaved();
  return true;
}

// Fingerprints the whole drawing on each call, handing control to the event loop now and then.
bool TmdiVectorWnd::Changed() const { return DrawingFingerprint(Document(), MainThreadPacer()) != FSavedFingerprint; }

// With geometry, the fingerprint is taken with it; without, from the drawing alone.
void TmdiVectorWnd::MarkSaved(const TDrawingPrint* geometry) {
  FSavedFingerprint =
      geometry ? DrawingFingerprint(Document(), *geometry, MainThreadPacer()) : DrawingFingerprint(Document(), MainThreadPacer());
}

// Yes saves and closes only when the save succeeded; a failed save shows its error and keeps the
// window. No closes without saving; Cancel keeps the window open.
void TmdiVectorWnd::closeEvent(QCloseEvent* event) {
  if (Changed()) {
    const QMessageBox::StandardButton answer =
        UiServices().Ask(this, ConfirmCaption, QString("The drawing \"%1\" has changed. Do you want to save it?").arg(windowTitle()),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    bool saved = false;
    if (answer == QMessageBox::Yes) Guarded([this, &saved] { saved = SaveCommands(); });
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saved)) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

// ---- services for the dialogs and the surface

bool TmdiVectorWnd::IsJobDialect() const { return !pRight->IsPlotDialect(); }

// The command list's icon for the line kind at index.
QIcon TmdiVectorWnd::CommandIcon(int index) const { return QIcon(CommandLineIcon(index)); }

QColor TmdiVectorWnd::CommandNameColor() const { return CommandEditColour; }

void TmdiVectorWnd::ShowInformation(const QString& text) { UiServices().Inform(this, "Information", text); }

// One zoom per window; the view argument is not used.
double TmdiVectorWnd::WindowZoom(const TVectorsView&) const { return FZoom; }

void TmdiVectorWnd::SetWindowZoom(TVectorsView&, double zoom) { SetWindowZoom(zoom); }

// The focus goes to the window itself, out of the command list.
void TmdiVectorWnd::ClearActiveControl() { setFocus(Qt::MouseFocusReason); }

// The vertex menu is owned by the frame; the window only forwards.
void TmdiVectorWnd::PopupVertexMenu(TRealVertex& handle, QPoint globalPosition) {
  FServices.frame.PopupVertexMenu(handle, globalPosition);
}

void TmdiVectorWnd::Beep() { UiServices().Beep(); }

// The message is shown in an error box owned by this window.
void TmdiVectorWnd::ShowError(const std::string& message) { UiServices().ShowError(this, Text(message)); }

}  // namespace strovex
