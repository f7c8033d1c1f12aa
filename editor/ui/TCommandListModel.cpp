/*
 * Serves the line list to a list view row by row. The model keeps its own row count, so the view's
 * count changes only through Refresh: a list of the same count is repainted, and one of a
 * different count resets the model.
 */
#include "editor/ui/TCommandListModel.h"

namespace strovex {

TCommandListModel::TCommandListModel(const TCommandLineList& lines, QObject* parent)
    : QAbstractListModel(parent), FLines(lines), FRows(lines.Count()) {}

int TCommandListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

QVariant TCommandListModel::data(const QModelIndex& index, int role) const {
  // Between a change of the list and Refresh the two counts can differ, so rows beyond either one
  // return nothing.
  if (!index.isValid() || index.row() >= FRows || index.row() >= FLines.Count()) return {};
  const TCommandLine& line = FLines.Lines[static_cast<std::size_t>(index.row())];
  const bool objectLine = line.Tag == ltItem;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.Text);
    case IconIndexRole:
      // Other lines use their Tag as the icon index.
      return objectLine ? ObjectLineIcon : line.Tag;
    case ObjectLineRole:
      return objectLine;
    default:
      return {};
  }
}

void TCommandListModel::Refresh() {
  if (FLines.Count() == FRows) {
    // An empty list of unchanged length emits nothing.
    if (FRows > 0) emit dataChanged(index(0), index(FRows - 1));
    return;
  }
  beginResetModel();
  FRows = FLines.Count();
  endResetModel();
}

}  // namespace strovex
