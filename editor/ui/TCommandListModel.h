#pragma once
// The command list's lines as a list model for a list view: one row per line, read straight from the
// document's line list, so that a list of 10^5 lines costs nothing until its rows are painted.

#include <QAbstractListModel>

#include "editor/model/CommandLineList.h"

namespace strovex {

class TCommandListModel : public QAbstractListModel {
 public:
  enum TRole {
    IconIndexRole = Qt::UserRole,  // the line's icon: 9 for an object line, else its kind
    ObjectLineRole,                // the line is the move of a vertex or the line of a drill point
  };
  static constexpr int ObjectLineIcon = 9;

  explicit TCommandListModel(const TCommandLineList& lines, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The line list changed: lines rewritten in place (a vertex being dragged) only repaint, a list of
  // another length is laid out anew.
  void Refresh();

 private:
  const TCommandLineList& FLines;
  int FRows = 0;
};

}  // namespace strovex
