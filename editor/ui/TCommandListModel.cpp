#include "editor/ui/TCommandListModel.h"

namespace strovex {

TCommandListModel::TCommandListModel(const TCommandLineList& lines, QObject* parent) : QAbstractListModel(parent), FLines(lines) {}

int TCommandListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FLines.Count(); }

QVariant TCommandListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FLines.Count()) return {};
  const TCommandLine& line = FLines.Lines[static_cast<std::size_t>(index.row())];
  const bool objectLine = line.Tag == ltItem;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.Text);
    case IconIndexRole:
      return objectLine ? ObjectLineIcon : line.Tag;
    case ObjectLineRole:
      return objectLine;
    default:
      return {};
  }
}

void TCommandListModel::Reset() {
  beginResetModel();
  endResetModel();
}

}  // namespace strovex
