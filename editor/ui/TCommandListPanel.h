#pragma once
// The right-hand side of a document window: the command list of the object in edit mode with its tool
// bar, its in-place editor and the count of objects. The document window puts it beside the drawing,
// gives the reader its line list, and supplies the drawing surface's part through the view hooks.

#include <QWidget>

#include <functional>

#include "editor/model/CommandLineList.h"
#include "editor/ui/TCommandListEditor.h"

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListView;
class QToolBar;

namespace strovex {

class TCommandListModel;
class TGrObj;
class TGrPolyLine;
class TGrVertex;
class TPolyLines;

// What the drawing surface does for the command list. Each hook has a default that works on the
// document model alone, for a window without a surface.
struct TCommandListViewHooks {
  // The vertex's handle becomes the selected one (its line is already current). Default: nothing.
  std::function<void(TGrVertex&)> SelectVertexHandle;
  // The edited object's points moved: handles follow, the edit frame repaints. Default: nothing.
  std::function<void(TGrObj&)> EditedObjectMoved;
  // The edit frame deletes the vertex with its handle. Default: DeleteVertex for more than 2 vertices.
  std::function<void(TGrPolyLine&, TGrVertex&)> DeleteVertex;
  // The edit frame inserts a vertex and selects its handle, which makes its line current. Default:
  // AddVertex, and its line becomes current.
  std::function<void(TGrPolyLine&, int, double, double)> InsertVertex;
};

class TCommandListPanel : public QWidget, private ICommandListHost {
  Q_OBJECT

 public:
  explicit TCommandListPanel(QWidget* parent = nullptr);
  ~TCommandListPanel() override;

  // The lines the document's objects write into (the reader's list box).
  TCommandLineList& Lines() { return FLines; }
  TCommandListEditor& Editor() { return FEditor; }
  void SetDocument(TPolyLines* document);
  // The window's actions: its deletion of the selected objects (run for a vertex of a short polyline
  // and for a drill point), and the Z-step and offset actions shown on the list's tool bar.
  void SetWindowActions(QAction* deletePolyLines, QAction* setZStep, QAction* changeOffset);
  void SetViewHooks(TCommandListViewHooks hooks);

  // The width that shows the longest usual line, a move at its widest ("MoveXY 99999, 99999"),
  // selected, beside the list's scroll bar and tool bar.
  int PreferredWidth() const;
  // The window's dialect; the drawing surface answers the document's question with it.
  bool IsPlotDialect() const;
  // The save window's filter and default extension in the current dialect.
  QString SaveFilter() const;
  QString DefaultSuffix() const;

  QListView* List() const { return lbCommands; }
  QWidget* EditPanel() const { return pCmdEdit; }
  QLineEdit* EditField() const { return meCmd; }
  QLabel* EditName() const { return lCmdName; }
  QLabel* EditSuffix() const { return lCmdSuffix; }
  QLabel* ObjectCount() const { return lPolyLineCount; }

  QAction* acGenerateKf = nullptr;
  QAction* acGenarateHPGL = nullptr;
  QAction* acChangeOneCmd = nullptr;
  QAction* acDeleteOneLine = nullptr;
  QAction* acAddOneVertex = nullptr;
  QAction* acAddHand = nullptr;

  void acGenerateKfExecute();
  void acGenarateHPGLExecute();
  void acChangeOneCmdExecute();
  void acDeleteOneLineExecute();
  void acAddOneVertexExecute();
  void acAddHandExecute();
  // The in-place editor's keys: Enter applies (job dialect) and closes, Escape closes.
  void EditorEnter();
  void EditorEscape();

 signals:
  // The in-place editor opened or closed: the window disables or enables its drawing surface and its
  // optimisation action.
  void EditingChanged(bool on);
  // The dialect changed: the window's save window follows.
  void DialectChanged();
  // A right click on a vertex line: the frame's vertex menu for that vertex at the screen point.
  void VertexMenuRequested(TGrVertex* vertex, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Beep() override;
  void Post(std::function<void()> work) override;
  void SelectVertexHandle(TGrVertex& vertex) override;
  void EditedObjectMoved(TGrObj& object) override;
  void DeleteVertex(TGrPolyLine& polyline, TGrVertex& vertex) override;
  void InsertVertex(TGrPolyLine& polyline, int index, double x, double y) override;
  void DeleteSelectedObjects() override;

  QAction* AddAction(const char* name, const QString& text, const QString& hint);
  void SetDialect(bool job);
  void SetCommandEditing(bool on);
  void ShowCurrent(int index);
  void UpdateActions();
  void UpdateObjectCount();
  void Run(const std::function<void()>& action);

  TCommandLineList FLines;
  TCommandListEditor FEditor;
  TCommandListViewHooks FHooks;
  TCommandListModel* FModel = nullptr;
  QAction* FDeletePolyLines = nullptr;
  bool FSyncing = false;

  QListView* lbCommands = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QActionGroup* FDialects = nullptr;
  QWidget* pCmdEdit = nullptr;
  QLabel* lCmdName = nullptr;
  QLabel* ImageCmd = nullptr;
  QLineEdit* meCmd = nullptr;
  QLabel* lCmdSuffix = nullptr;
  QLabel* lPolyLineCount = nullptr;
};

}  // namespace strovex
