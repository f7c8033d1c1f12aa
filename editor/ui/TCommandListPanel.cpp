/*
 * Builds a document window's command-list pane and wires it to a TCommandListEditor over the
 * panel's own line list. The list view reads the lines through TCommandListModel, and an event
 * filter routes keys and right clicks. Each tool-bar action runs through Run, which shows
 * exceptions and then refreshes the enabled states. The panel is the editor's host and passes
 * drawing work to hooks the window sets, with defaults that act on the polyline alone. FSyncing
 * marks the selection changes the panel makes itself, so they are not fed back to the editor.
 */
#include "editor/ui/TCommandListPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/model/PolyLines.h"
#include "editor/ui/GlyphIcons.h"
#include "editor/ui/TCommandLineDelegate.h"
#include "editor/ui/TCommandListModel.h"
#include "editor/ui/TfAddHandCmd.h"
#include "foundation/TUiServices.h"

namespace strovex {
namespace {

QString TextOf(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TCommandListPanel::TCommandListPanel(QWidget* parent) : QWidget(parent), FEditor(FLines, *this) {
  setObjectName("pRight");

  FModel = new TCommandListModel(FLines, this);
  lbCommands = new QListView(this);
  lbCommands->setObjectName("lbCommands");
  lbCommands->setModel(FModel);
  lbCommands->setItemDelegate(new TCommandLineDelegate(lbCommands));
  // All rows have one height, so the view does not measure each row of a long list.
  lbCommands->setUniformItemSizes(true);
  lbCommands->setSelectionMode(QAbstractItemView::SingleSelection);
  lbCommands->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QPalette listPalette = lbCommands->palette();
  listPalette.setColor(QPalette::Base, CommandListColour);
  lbCommands->setPalette(listPalette);
  // The list's key presses and its viewport's mouse presses go through eventFilter.
  lbCommands->installEventFilter(this);
  lbCommands->viewport()->installEventFilter(this);
  // Clicks and arrow keys move the editor's current line. While FSyncing is set the change came
  // from ShowCurrent or a refresh and is not sent back.
  connect(lbCommands->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (!FSyncing) FEditor.SelectLine(current.isValid() ? current.row() : -1);
  });

  acGenerateKf = AddAction("acGenerateKf", "KF", "Ganerate KF");
  acGenarateHPGL = AddAction("acGenarateHPGL", "PLT", "Genarate HPGL");
  acChangeOneCmd = AddAction("acChangeOneCmd", "Edit current Vertex", "Edit current Vertex");
  acDeleteOneLine = AddAction("acDeleteOneLine", "Delete line", "Delete line");
  acAddOneVertex = AddAction("acAddOneVertex", "Add vertex", "Add vertex");
  acAddHand = AddAction("acAddHand", "Add manual command", "Add manual command");
  FDialects = new QActionGroup(this);
  // The group makes the two dialect actions exclusive.
  for (QAction* dialect : {acGenerateKf, acGenarateHPGL}) {
    dialect->setCheckable(true);
    FDialects->addAction(dialect);
  }
  acGenerateKf->setChecked(true);  // the job file until the window shows its document
  acDeleteOneLine->setIcon(GlyphIcon("X", QColor(170, 30, 30)));
  acAddOneVertex->setIcon(GlyphIcon("+V", QColor(0, 130, 60)));
  acAddHand->setIcon(GlyphIcon("+M", QColor(0, 120, 140)));
  // Each action runs through Run, so an exception becomes an error message and the action states
  // are refreshed.
  connect(acGenerateKf, &QAction::triggered, this, [this] { Run([this] { acGenerateKfExecute(); }); });
  connect(acGenarateHPGL, &QAction::triggered, this, [this] { Run([this] { acGenarateHPGLExecute(); }); });
  connect(acChangeOneCmd, &QAction::triggered, this, [this] { Run([this] { acChangeOneCmdExecute(); }); });
  connect(acDeleteOneLine, &QAction::triggered, this, [this] { Run([this] { acDeleteOneLineExecute(); }); });
  connect(acAddOneVertex, &QAction::triggered, this, [this] { Run([this] { acAddOneVertexExecute(); }); });
  connect(acAddHand, &QAction::triggered, this, [this] { Run([this] { acAddHandExecute(); }); });

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setOrientation(Qt::Vertical);
  ToolBar1->setIconSize(QSize(GlyphSize, GlyphSize));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    QAction* action;
    const char* name;
    const char* hint;
  } buttons[] = {{acGenerateKf, "ToolButton1", "Ganerate KF Code"}, {acGenarateHPGL, "ToolButton2", "Genarate HPGL code."},
                 {nullptr, nullptr, nullptr},
                 {acAddOneVertex, "ToolButton9", "Add Vertex"},     {acAddHand, "ToolButton11", "Add Manual Command"},
                 {nullptr, nullptr, nullptr},
                 {acDeleteOneLine, "ToolButton8", "Delete Line \\ Manual Command"}};
  // Null entries stand for separators.
  for (const auto& b : buttons) {
    if (!b.action) {
      ToolBar1->addSeparator();
      continue;
    }
    ToolBar1->addAction(b.action);
    QWidget* button = ToolBar1->widgetForAction(b.action);
    button->setObjectName(b.name);
    button->setToolTip(b.hint);
  }
  // The dialect buttons show their text, as they have no icons.
  for (const char* name : {"ToolButton1", "ToolButton2"})
    if (auto* button = ToolBar1->findChild<QToolButton*>(name)) button->setToolButtonStyle(Qt::ToolButtonTextOnly);

  pCmdEdit = new QWidget(this);
  pCmdEdit->setObjectName("pCmdEdit");
  pCmdEdit->setAutoFillBackground(true);
  QPalette editPalette = pCmdEdit->palette();
  editPalette.setColor(QPalette::Window, CommandEditColour);
  pCmdEdit->setPalette(editPalette);
  auto* editRow = new QHBoxLayout(pCmdEdit);
  editRow->setContentsMargins(1, 1, 1, 1);
  editRow->setSpacing(2);
  ImageCmd = new QLabel(pCmdEdit);
  ImageCmd->setObjectName("ImageCmd");
  ImageCmd->setPixmap(CommandLineIcon(TCommandListModel::ObjectLineIcon));
  lCmdName = new QLabel(pCmdEdit);
  lCmdName->setObjectName("lCmdName");
  QFont bold = lCmdName->font();
  bold.setBold(true);
  lCmdName->setFont(bold);
  lCmdName->setStyleSheet("color: blue");
  meCmd = new QLineEdit(pCmdEdit);
  meCmd->setObjectName("meCmd");
  meCmd->setFrame(false);
  meCmd->setFont(bold);
  meCmd->setStyleSheet("QLineEdit { background: white; color: blue }");
  meCmd->installEventFilter(this);
  lCmdSuffix = new QLabel(pCmdEdit);
  lCmdSuffix->setObjectName("lCmdSuffix");
  lCmdSuffix->setFont(bold);
  lCmdSuffix->setStyleSheet("color: blue");
  editRow->addWidget(ImageCmd);
  editRow->addWidget(lCmdName);
  editRow->addWidget(meCmd, 1);
  editRow->addWidget(lCmdSuffix);
  // Hidden until SetCommandEditing(true) lays it over the current line.
  pCmdEdit->hide();

  auto* countPanel = new QWidget(this);
  countPanel->setObjectName("pPolyLineCount");
  auto* countRow = new QHBoxLayout(countPanel);
  countRow->setContentsMargins(2, 2, 2, 2);
  countRow->addWidget(new QLabel("  Count of objects = ", countPanel));
  lPolyLineCount = new QLabel("0", countPanel);
  lPolyLineCount->setObjectName("lPolyLineCount");
  lPolyLineCount->setFont(bold);
  countRow->addWidget(lPolyLineCount);
  countRow->addStretch();

  auto* listRow = new QHBoxLayout;
  listRow->setSpacing(0);
  listRow->addWidget(lbCommands, 1);
  listRow->addWidget(ToolBar1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(listRow, 1);
  layout->addWidget(countPanel);

  // The model's reset clears the view's current index, and FSyncing keeps that from reaching the
  // editor. The editor's ListChanged then restores the line through OnCurrentChanged.
  FEditor.OnListChanged = [this] {
    FSyncing = true;
    FModel->Refresh();
    FSyncing = false;
  };
  FEditor.OnCurrentChanged = [this](int index) { ShowCurrent(index); };
  // Empty hooks are filled with the defaults below, so the hooks are never called empty.
  SetViewHooks({});
  UpdateActions();
}

TCommandListPanel::~TCommandListPanel() {
  // Cleared so that no editor callback reaches the panel while its members are being destroyed.
  FEditor.OnListChanged = nullptr;
  FEditor.OnCurrentChanged = nullptr;
}

QAction* TCommandListPanel::AddAction(const char* name, const QString& text, const QString& hint) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  return action;
}

void TCommandListPanel::SetDocument(TPolyLines* document) {
  FEditor.SetDocument(document);
  UpdateObjectCount();
}

void TCommandListPanel::SetWindowActions(QAction* deletePolyLines, QAction* setZStep, QAction* changeOffset) {
  // Kept for DeleteSelectedObjects; when it is null, that request does nothing.
  FDeletePolyLines = deletePolyLines;
  ToolBar1->addSeparator();
  for (QAction* action : {setZStep, changeOffset})
    if (action) ToolBar1->addAction(action);
  // Only the actions that were given get button names.
  if (setZStep) ToolBar1->widgetForAction(setZStep)->setObjectName("ToolButton7");
  if (changeOffset) ToolBar1->widgetForAction(changeOffset)->setObjectName("ToolButton32");
}

void TCommandListPanel::SetViewHooks(TCommandListViewHooks hooks) {
  FHooks = std::move(hooks);
  if (!FHooks.SelectVertexHandle) FHooks.SelectVertexHandle = [](TGrVertex&) {};
  if (!FHooks.EditedObjectMoved) FHooks.EditedObjectMoved = [](TGrObj&) {};
  if (!FHooks.DeleteVertex)
    FHooks.DeleteVertex = [](TGrPolyLine& polyline, TGrVertex& vertex) {
      // The default deletes only from a polyline of more than 2 vertices, as the host contract
      // states.
      if (polyline.VertexCount() > 2) polyline.DeleteVertex(&vertex);
    };
  if (!FHooks.InsertVertex)
    FHooks.InsertVertex = [this](TGrPolyLine& polyline, int index, double x, double y) {
      TGrVertex* vertex = polyline.AddVertex(index, x, y);
      // The default selects the new vertex's line itself, as the host contract asks of
      // InsertVertex.
      FEditor.SelectLine(FLines.IndexOfVertex(vertex));
    };
}

int TCommandListPanel::PreferredWidth() const {
  // Room for a bold move line with five-digit numbers, plus the scroll bar, the frame on both
  // sides and the tool bar.
  const int text = TCommandLineDelegate::SelectedLineWidth(lbCommands->font(), "MoveXY 99999, 99999");
  const int scrollBar = lbCommands->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbCommands);
  return text + scrollBar + 2 * lbCommands->frameWidth() + ToolBar1->sizeHint().width();
}

// Any state in which the job action is not checked counts as the plot dialect.
bool TCommandListPanel::IsPlotDialect() const { return !acGenerateKf->isChecked(); }

QString TCommandListPanel::SaveFilter() const {
  return IsPlotDialect() ? "Plotter files (*.PLT)|*.PLT" : "Kestrel Forge files (*.KF)|*.KF";
}

QString TCommandListPanel::DefaultSuffix() const { return IsPlotDialect() ? "plt" : "kf"; }

// Errors of the list's actions go to the program's error display.
void TCommandListPanel::Run(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    UiServices().ShowError(this, QString::fromStdString(e.what()));
  }
  // The action states are refreshed after an error as well.
  UpdateActions();
}

void TCommandListPanel::SetDialect(bool job) {
  (job ? acGenerateKf : acGenarateHPGL)->setChecked(true);
  FEditor.SetDialect(job);
  UpdateActions();
  UpdateObjectCount();
  emit DialectChanged();
}

void TCommandListPanel::acGenerateKfExecute() { SetDialect(true); }

void TCommandListPanel::acGenarateHPGLExecute() { SetDialect(false); }

void TCommandListPanel::acChangeOneCmdExecute() { SetCommandEditing(true); }

void TCommandListPanel::acDeleteOneLineExecute() { FEditor.DeleteLine(); }

void TCommandListPanel::acAddOneVertexExecute() {
  if (!FEditor.AddVertex()) return;
  // Pending events are handled before the in-place editor is laid over the current line's
  // rectangle.
  QApplication::processEvents();
  acChangeOneCmdExecute();
}

void TCommandListPanel::acAddHandExecute() {
  if (FLines.Count() == 0) return;
  const std::optional<THandCommandChoice> choice = AskHandCommand(this);
  // With no choice, the list stays as it is.
  if (choice) FEditor.AddHandCommand(*choice);
}

void TCommandListPanel::SetCommandEditing(bool on) {
  if (on) {
    const std::optional<TInPlaceEdit> edit = FEditor.BeginEdit();
    if (!edit) return;
    const QRect line = lbCommands->visualRect(FModel->index(FLines.ItemIndex));
    const QPoint topLeft = lbCommands->viewport()->mapTo(this, line.topLeft());
    // The row starts 2 pixels above the line and is 3 pixels taller, so it covers the line's whole
    // rectangle.
    pCmdEdit->setGeometry(topLeft.x(), topLeft.y() - 2, line.width(), line.height() + 3);
    lCmdName->setText(TextOf(edit->Name));
    meCmd->setInputMask(TextOf(edit->Mask));
    meCmd->setText(TextOf(edit->Text));
    lCmdSuffix->setText(TextOf(edit->Suffix));
  } else {
    FEditor.EndEdit();
  }
  // While editing, the dialect cannot be switched and the list takes no input, so the current line
  // stays the one being edited.
  acGenerateKf->setEnabled(!on);
  acGenarateHPGL->setEnabled(!on);
  pCmdEdit->setVisible(on);
  pCmdEdit->raise();
  lbCommands->setEnabled(!on);
  emit EditingChanged(on);
  if (on)
    meCmd->setFocus();
  else
    lbCommands->setFocus();
}

void TCommandListPanel::EditorEnter() {
  // Run shows any error, and the editor closes either way; a bad move leaves the point where it
  // was.
  Run([this] { FEditor.ApplyEdit(meCmd->text().toStdString()); });
  SetCommandEditing(false);
}

void TCommandListPanel::EditorEscape() { SetCommandEditing(false); }

void TCommandListPanel::ShowCurrent(int index) {
  // The selection change made here must not go back to the editor, which already holds this index.
  FSyncing = true;
  if (index < 0) {
    lbCommands->selectionModel()->clear();
  } else {
    const QModelIndex line = FModel->index(index);
    lbCommands->selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    lbCommands->scrollTo(line);
  }
  FSyncing = false;
  UpdateActions();
}

void TCommandListPanel::UpdateActions() {
  acChangeOneCmd->setEnabled(FEditor.ChangeOneCmdEnabled());
  acDeleteOneLine->setEnabled(FEditor.DeleteOneLineEnabled());
  acAddOneVertex->setEnabled(FEditor.AddOneVertexEnabled());
  acAddHand->setEnabled(FEditor.AddHandEnabled());
}

void TCommandListPanel::UpdateObjectCount() { lPolyLineCount->setText(QString::number(FEditor.ObjectCount())); }

bool TCommandListPanel::eventFilter(QObject* watched, QEvent* event) {
  // Enter and Escape in the line edit are taken before the line edit sees them; other keys reach
  // it.
  if (watched == meCmd && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      EditorEscape();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditorEnter();
      return true;
    }
    return false;
  }
  if (watched == lbCommands && event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    TListKey key;
    switch (keyEvent->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        key = TListKey::Enter;
        break;
      case Qt::Key_Insert:
        key = TListKey::Insert;
        break;
      case Qt::Key_Delete:
        key = TListKey::Delete;
        break;
      default:
        return false;
    }
    // Ctrl+Insert adds a manual command and plain Insert adds a vertex. Keys with no action on the
    // current line go on to the list.
    switch (FEditor.KeyAction(key, keyEvent->modifiers() & Qt::ControlModifier)) {
      case TListKeyAction::None:
        return false;
      case TListKeyAction::ChangeOneCmd:
        // trigger does nothing on a disabled action, so the enabled states gate the keys as well.
        acChangeOneCmd->trigger();
        break;
      case TListKeyAction::AddHand:
        acAddHand->trigger();
        break;
      case TListKeyAction::AddOneVertex:
        acAddOneVertex->trigger();
        break;
      case TListKeyAction::DeleteOneLine:
        acDeleteOneLine->trigger();
        break;
    }
    return true;
  }
  if (watched == lbCommands->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the right button is handled here, and its press is always consumed, even over empty
    // space.
    if (mouse->button() != Qt::RightButton) return false;
    const QModelIndex line = lbCommands->indexAt(mouse->position().toPoint());
    if (line.isValid()) FEditor.SelectLine(line.row());
    const int current = FLines.ItemIndex;
    if (current >= 0 && current < FLines.Count())
      if (TGrVertex* vertex = FLines.Lines[static_cast<std::size_t>(current)].Vertex)
        emit VertexMenuRequested(vertex, mouse->globalPosition().toPoint());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TCommandListPanel::Beep() { UiServices().Beep(); }

void TCommandListPanel::Post(std::function<void()> work) {
  // Queued, so the work runs from the event loop after the current action has returned. It also
  // goes through Run for its errors and the action states.
  QMetaObject::invokeMethod(this, [this, work = std::move(work)] { Run(work); }, Qt::QueuedConnection);
}

void TCommandListPanel::SelectVertexHandle(TGrVertex& vertex) { FHooks.SelectVertexHandle(vertex); }

void TCommandListPanel::EditedObjectMoved(TGrObj& object) { FHooks.EditedObjectMoved(object); }

void TCommandListPanel::DeleteVertex(TGrPolyLine& polyline, TGrVertex& vertex) { FHooks.DeleteVertex(polyline, vertex); }

void TCommandListPanel::InsertVertex(TGrPolyLine& polyline, int index, double x, double y) {
  FHooks.InsertVertex(polyline, index, x, y);
}

void TCommandListPanel::DeleteSelectedObjects() {
  // Triggering the window's action keeps its own confirmation and enabled state in force.
  if (FDeletePolyLines) FDeletePolyLines->trigger();
}

}  // namespace strovex
