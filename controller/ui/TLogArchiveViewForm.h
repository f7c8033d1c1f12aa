#pragma once
// The "View reports" window: the logs with their plain daily files and archives as a tree, and the text of
// the chosen file beside it.

#include <QDialog>

#include <vector>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace strovex {

class TArchiveLog;

class TLogArchiveViewForm : public QDialog {
 public:
  // One top-level entry a log, in the order given, each with its plain files, then its archives, newest
  // first. An empty list raises EArchiveLog.
  TLogArchiveViewForm(QWidget* owner, const std::vector<TArchiveLog*>& logs);

  QTreeWidget* Tree() const { return tvLogs; }
  QPlainTextEdit* Text() const { return mLog; }

 private:
  void tvLogsChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);

  std::vector<TArchiveLog*> FLogs;
  QTreeWidget* tvLogs = nullptr;
  QPlainTextEdit* mLog = nullptr;
};

// Shows the viewer for the logs as a modal window.
void ShowArchive(const std::vector<TArchiveLog*>& logs, QWidget* owner = nullptr);

}  // namespace strovex
