/*
 * Builds and drives the in-place tool picker of the Tools grid. SetTools fills a five-column table
 * with one row per tool: columns 1 to 4 come from ToolListTexts, while the name column comes from
 * ToolNameText. The delegate creates a fresh combo for each edit and preselects it from the cell's
 * ToolRowRole. Each selection change then emits commitData, which the view routes to setModelData.
 * That call writes both the row index and the tool name back into the cell.
 */
#include "plugins/common/ToolPickerCell.h"

#include <QHeaderView>
#include <algorithm>
#include <QStringDecoder>

#include "plugins/common/ToolAssignment.h"

namespace strovex {

namespace {

// One drop-down column: its heading, its alignment, and its minimum width in pixels.
struct TListColumn {
  const char* Heading;
  Qt::Alignment Alignment;
  int Width;
};

// The drop-down's columns, as ToolListTexts gives their texts.
const TListColumn ListColumns[] = {
    {"Name", Qt::AlignLeft | Qt::AlignVCenter, 80},      {"Number", Qt::AlignCenter, 50},
    {"Pen", Qt::AlignCenter, 50},                        {"Diameter", Qt::AlignLeft | Qt::AlignVCenter, 70},
    {"Depth", Qt::AlignLeft | Qt::AlignVCenter, 70},
};

}  // namespace

QString ToolNameText(const ToolRecord& tool) {
  const std::string name = tool.Name();
  // A stateless decoder decodes each call on its own, and hasError reports any invalid UTF-8
  // sequence. Such a name falls back to one character per byte through fromLatin1, so no byte is
  // lost or replaced.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArray::fromStdString(name));
  return utf8.hasError() ? QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) : text;
}

CInPlaceMultiCombo::CInPlaceMultiCombo(QWidget* parent) : CMultiColumnComboBox(0, parent) {
  // The edit only shows the chosen tool's name, which setEditorData sets.
  GetEditCtrl()->setReadOnly(true);
}

void CInPlaceMultiCombo::SetTools(std::span<const ToolRecord> tools) {
  QTableWidget* list = GetListCtrl();
  // clear() drops both the items and the header items, so calling SetTools again rebuilds the
  // table from scratch.
  list->clear();
  list->setColumnCount(static_cast<int>(std::size(ListColumns)));
  for (int column = 0; column < list->columnCount(); ++column) {
    auto* heading = new QTableWidgetItem(QString::fromLatin1(ListColumns[column].Heading));
    heading->setTextAlignment(ListColumns[column].Alignment);
    list->setHorizontalHeaderItem(column, heading);
  }
  list->setWordWrap(false);
  // Each row is one line of the list's font, plus 6 pixels.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->setRowCount(static_cast<int>(tools.size()));
  for (int row = 0; row < list->rowCount(); ++row) {
    const ToolRecord& tool = tools[static_cast<std::size_t>(row)];
    const std::vector<std::string> texts = ToolListTexts(tool);
    for (int column = 0; column < list->columnCount(); ++column) {
      // Column 0 goes through ToolNameText so that names that are not UTF-8 still show; texts[0]
      // is unused. Every cell carries the tool's number under Qt::UserRole.
      auto* item = new QTableWidgetItem(column == 0 ? ToolNameText(tool) : QString::fromStdString(texts[column]));
      item->setTextAlignment(ListColumns[column].Alignment);
      item->setData(Qt::UserRole, tool.ToolNumber);
      list->setItem(row, column, item);
    }
  }
  // The columns' widths, or wider where a heading or a tool's text needs it.
  list->resizeColumnsToContents();
  // A column is never narrower than its width in ListColumns, but it may grow to fit its contents.
  for (int column = 0; column < list->columnCount(); ++column)
    list->setColumnWidth(column, std::max(ListColumns[column].Width, list->columnWidth(column)));
}

CGridCellCombo::CGridCellCombo(std::span<const ToolRecord> tools, QObject* parent)
    : QStyledItemDelegate(parent), FTools(tools) {}

QWidget* CGridCellCombo::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  // A new combo for each edit, owned by the parent widget that Qt passes in; it is filled from the
  // same span the delegate holds.
  auto* combo = new CInPlaceMultiCombo(parent);
  combo->setObjectName("toolPicker");
  combo->SetTools(FTools);
  combo->SetCell(index.row(), index.column());
  // Every choice goes into the cell at once: the grid keeps it however the edit ends.
  connect(combo, &CMultiColumnComboBox::SelectionChanged, this,
          [this, combo] { emit const_cast<CGridCellCombo*>(this)->commitData(combo); });
  return combo;
}

void CGridCellCombo::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = static_cast<CInPlaceMultiCombo*>(editor);
  const QVariant row = index.data(ToolRowRole);
  // A cell without ToolRowRole gets -1, so no tool is selected and the edit is empty.
  combo->SetCurSel(row.isValid() ? row.toInt() : -1);
  const int selected = combo->GetCurSel();
  combo->GetEditCtrl()->setText(selected >= 0 ? combo->GetListCtrl()->item(selected, 0)->text() : QString());
}

void CGridCellCombo::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const auto* combo = static_cast<CInPlaceMultiCombo*>(editor);
  const int row = combo->GetCurSel();
  if (row < 0) return;  // no choice made: the cell keeps what it had
  // The stored value is the tool's row in the list, which is the same index that
  // TToolAssignment::ChosenTool uses.
  model->setData(index, row, ToolRowRole);
  model->setData(index, combo->GetListCtrl()->item(row, 0)->text(), Qt::DisplayRole);
}

void CGridCellCombo::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
  editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
}

}  // namespace strovex
