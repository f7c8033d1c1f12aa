#pragma once
// The "Assigned tool" cell of the "Tools" dialog's grid: edited in place with a multi-column combo box
// listing the editor's tools (name, number, pen, diameter, depth). The cell keeps the chosen tool as its
// row in the tool list (ToolRowRole) and shows the tool's name.

#include <QStyledItemDelegate>
#include <span>

#include "plugins/common/CMultiColumnComboBox.h"
#include "plugins/common/ToolRecord.h"

namespace strovex {

// The item data role holding the chosen tool's row in the tool list (an int; absent: none chosen).
inline constexpr int ToolRowRole = Qt::UserRole + 1;

// The in-place editor: the combo with its edit showing the tool name; nothing typed reaches it, the list is
// driven by the mouse and the combo's keys. It remembers the grid cell it edits.
class CInPlaceMultiCombo : public CMultiColumnComboBox {
  Q_OBJECT

 public:
  explicit CInPlaceMultiCombo(QWidget* parent = nullptr);

  // Fills the drop-down with one row per tool, in the order given.
  void SetTools(std::span<const ToolRecord> tools);
  int Row() const { return FRow; }
  int Column() const { return FColumn; }
  void SetCell(int row, int column) {
    FRow = row;
    FColumn = column;
  }

 protected:
  bool AcceptsTyping() const override { return false; }

 private:
  int FRow = -1;
  int FColumn = -1;
};

// The cell's editing: creates the in-place combo over the cell (one pixel shorter, so the grid line below
// stays visible), preselects the cell's chosen tool, and stores every choice in the cell at once.
class CGridCellCombo : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // tools must outlive the delegate.
  CGridCellCombo(std::span<const ToolRecord> tools, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::span<const ToolRecord> FTools;
};

// A tool name for the screen: the record holds 8-bit text; UTF-8 when it is valid UTF-8, else the
// Windows Latin code page's letters.
QString ToolNameText(const ToolRecord& tool);

}  // namespace strovex
