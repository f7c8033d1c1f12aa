/*
 * Edits the tool table as a seven-column view over FTable's records. Actions edit, insert and
 * delete records through TFChangeTool, and Ok saves the table. Every change to Records is followed
 * by RefreshList, which rebuilds all rows and reselects the previous row index. Loads go through
 * ShowAfterLoading, so the view refreshes even when a load throws. Other windows use this class to
 * fill tool combos, check a document's tool depths and list missing tools in TfNotExistForm.
 */
#include "editor/ui/TfToolsOptions.h"

#include "editor/ui/ToolCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

#include "editor/model/EditorFunctions.h"
#include "editor/ui/DialogButtons.h"
#include "editor/ui/GlyphIcons.h"
#include "editor/ui/TColorPanel.h"
#include "editor/ui/TFChangeTool.h"
#include "editor/ui/TfNotExistForm.h"
#include "foundation/TUiServices.h"
#include "plugins/common/ToolPickerCell.h"

namespace strovex {
namespace {

const QColor OddRowColour(0xFD, 0xFF, 0xF4);  // $F4FFFD
// Columns 0 to 5 hold text, and this last column shows only the tool's colour.
constexpr int ColorColumn = 6;

// Real values are shown with two decimals.
QString Number(double value) { return QString::fromStdString(FormatReal(2, value)); }

}  // namespace

TfToolsOptions::TfToolsOptions(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "fToolsOptions", "Tools ( Setup )");
  FTable.OnBeep = [] { UiServices().Beep(); };

  lvTools = new QTableWidget(0, 7, this);
  lvTools->setObjectName("lvTools");
  lvTools->setHorizontalHeaderLabels({"Tool Number", "Pen Number", "Pen name ( Description )", "Tool diameter (mm)",
                                      "Tool depth (mm)", "Ztool offset (mm)", "Tool color"});
  lvTools->verticalHeader()->hide();
  // Cells are never edited in place; every edit goes through TFChangeTool.
  lvTools->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvTools->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvTools->setSelectionMode(QAbstractItemView::SingleSelection);
  lvTools->setShowGrid(true);
  lvTools->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lvTools->horizontalHeader()->setStretchLastSection(true);
  // A double-click on any cell edits the row the click selected.
  connect(lvTools, &QTableWidget::cellDoubleClicked, this, [this] { acEditToolExecute(); });

  auto action = [this](const char* name, const QString& glyph, const QColor& colour, const char* hint,
                       QList<QKeySequence> keys) {
    auto* a = new QAction(GlyphIcon(glyph, colour), hint, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setShortcuts(keys);
    // These shortcuts work only while focus is in this window or its children, so Return and
    // Delete elsewhere do not trigger them.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  acEditTool = action("acEditTool", "E", QColor(0, 90, 170), "Edit selected tool", {Qt::Key_Return, Qt::Key_Enter});
  acAddTool = action("acAddTool", "+", QColor(0, 130, 60), "Insert new tool", {Qt::Key_Insert});
  acDeleteTool = action("acDeleteTool", "X", QColor(170, 30, 30), "delete selected tool", {Qt::Key_Delete});
  // Ok has no glyph and is not on the toolbar. It is reached by Ctrl+Return, Ctrl+Enter or the Ok
  // button.
  acOk = action("acOk", "", QColor(), "Ok", {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  connect(acEditTool, &QAction::triggered, this, &TfToolsOptions::acEditToolExecute);
  connect(acAddTool, &QAction::triggered, this, &TfToolsOptions::acAddToolExecute);
  connect(acDeleteTool, &QAction::triggered, this, &TfToolsOptions::acDeleteToolExecute);
  connect(acOk, &QAction::triggered, this, &TfToolsOptions::acOkExecute);

  auto* tools = new QToolBar(this);
  tools->setObjectName("ToolBar1");
  tools->setOrientation(Qt::Vertical);
  tools->addAction(acEditTool);
  tools->addAction(acAddTool);
  tools->addAction(acDeleteTool);

  // The button triggers acOk, so the button and the shortcut share the same save-then-accept path.
  QDialogButtonBox* buttons = AddDialogButtons(*this, "Ok", "BitBtnOk", "BitBtnCancel", [this] { acOk->trigger(); });

  auto* body = new QHBoxLayout;
  body->addWidget(tools);
  body->addWidget(lvTools, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(buttons);
  resize(900, 360);
}

void TfToolsOptions::LoadFromProgramFolder(const std::string& exePath) {
  ShowAfterLoading([&] { FTable.LoadFromProgramFolder(exePath); });
}

void TfToolsOptions::LoadToolTable() {
  ShowAfterLoading([this] { FTable.LoadToolTable(); });
}

// The list shows the table as the load left it, also when the load failed.
void TfToolsOptions::ShowAfterLoading(const std::function<void()>& load) {
  try {
    load();
  } catch (...) {
    RefreshList();
    throw;
  }
  RefreshList();
}

void TfToolsOptions::SaveToolTable() {
  // The message comes before the save, which is the step that creates the file.
  if (!FTable.ToolFileExists())
    UiServices().Inform(this, windowTitle(),
                        QString::fromStdString("Not foud Tool option file \"" + FTable.ToolFileName + "\"\rThe file will be created!"));
  FTable.SaveToolTable();
}

void TfToolsOptions::RefreshList() {
  // The selected row is remembered before the rows are replaced, because setRowCount and setItem
  // rebuild the table.
  const int selected = SelectedRow();
  lvTools->setRowCount(static_cast<int>(FTable.Records.size()));
  for (int row = 0; row < lvTools->rowCount(); ++row) {
    const ToolRecord& record = FTable.Records[static_cast<std::size_t>(row)];
    const QString cells[ColorColumn] = {QString::number(record.ToolNumber), QString::number(record.PenNumber),
                                        ToolNameText(record),  Number(record.ToolDiameter),
                                        Number(record.ToolDepth),            Number(record.ZToolOffset)};
    const QColor rowColour = row % 2 == 0 ? QColor(Qt::white) : OddRowColour;
    // For example, row 1 gets OddRowColour in columns 0 to 5 and the record's own colour in column
    // 6.
    for (int column = 0; column <= ColorColumn; ++column) {
      auto* item = new QTableWidgetItem(column < ColorColumn ? cells[column] : QString());
      item->setBackground(column == ColorColumn ? ToQColor(static_cast<TColor>(record.ToolColor)) : rowColour);
      lvTools->setItem(row, column, item);
    }
  }
  // The same index is reselected only if it still exists. After deleting the last row, nothing is
  // selected.
  if (selected >= 0 && selected < lvTools->rowCount()) SelectRow(selected);
}

int TfToolsOptions::SelectedRow() const {
  const QList<QTableWidgetSelectionRange> ranges = lvTools->selectedRanges();
  // With single selection there is at most one range, and its top row is the selection.
  return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void TfToolsOptions::SelectRow(int row) {
  lvTools->clearSelection();
  // Setting the current cell moves keyboard focus to the row as well as selecting it.
  lvTools->setCurrentCell(row, 0);
  lvTools->selectRow(row);
}

void TfToolsOptions::FillToolCombo(QComboBox* combo) const { strovex::FillToolCombo(*combo, FTable); }

bool TfToolsOptions::CheckToolDepths(const TPolyLines& document, QWidget* owner) const {
  std::string message;
  if (FTable.CheckToolDepths(document, message)) return true;
  UiServices().ShowError(owner, QString::fromStdString(message));
  return false;
}

void TfToolsOptions::acEditToolExecute() {
  const int row = SelectedRow();
  if (row < 0) return;
  TFChangeTool editor(FTable, this);
  // The editor receives the address of the stored record. The list is refreshed only when the
  // editor is accepted.
  editor.SetRecord(&FTable.Records[static_cast<std::size_t>(row)]);
  if (editor.exec() == QDialog::Accepted) RefreshList();
}

void TfToolsOptions::acAddToolExecute() {
  // A default record is edited and is inserted only on acceptance.
  ToolRecord record;
  TFChangeTool editor(FTable, this);
  editor.SetRecord(&record);
  if (editor.exec() != QDialog::Accepted) return;
  const int selected = SelectedRow();
  // The new record goes above the selected row, or at the end when nothing is selected. For
  // example, with 5 records and row 2 selected, the new record becomes row 2 and is selected, and
  // the old row 2 moves to 3.
  const int row = selected < 0 ? static_cast<int>(FTable.Records.size()) : selected;
  FTable.Records.insert(FTable.Records.begin() + row, record);
  RefreshList();
  SelectRow(row);
}

void TfToolsOptions::acDeleteToolExecute() {
  const int row = SelectedRow();
  if (row < 0) return;
  // There is no confirmation. The refresh reselects the same index, which now holds the record
  // that followed.
  FTable.Records.erase(FTable.Records.begin() + row);
  RefreshList();
}

void TfToolsOptions::acOkExecute() {
  try {
    // A failed save is reported and the window stays open.
    SaveToolTable();
  } catch (const std::exception& e) {
    UiServices().ShowError(this, QString::fromStdString(e.what()));
    return;
  }
  accept();
}

bool ShowMissingTools(TfToolsOptions& tools, const TPolyLines& document, bool byPen, QWidget* owner, TEventPacer pacer) {
  const std::vector<std::string> items = tools.Table().MissingTools(document, byPen, std::move(pacer));
  // When nothing is missing, no window is shown.
  if (items.empty()) return false;
  TfNotExistForm form(tools, owner);
  form.SetItems(items);
  form.exec();
  return false;
}

}  // namespace strovex
