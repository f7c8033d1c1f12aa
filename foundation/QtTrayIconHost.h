/*
 * Declares the ITrayIconHost implementation that owns a single QSystemTrayIcon by value; Add,
 * Modify and Remove all work on that one icon.
 */
#pragma once
// The desktop's notification area through QSystemTrayIcon.

#include <QSystemTrayIcon>

#include "foundation/ITrayIconHost.h"

namespace strovex {

class TQtTrayIconHost : public ITrayIconHost {
 public:
  TQtTrayIconHost();

  bool Add(const QIcon& icon, const QString& tip) override;
  void Modify(const QIcon& icon, const QString& tip) override;
  void Remove() override;
  QPoint CursorPos() const override;
  void PopupMenu(QMenu& menu, const QPoint& pos) override;

 private:
  QSystemTrayIcon FTray;
};

}  // namespace strovex
