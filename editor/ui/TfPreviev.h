#pragma once
// The "Preview" window: the whole generated text of a document, one line per job-file or HPGL line,
// each drawn with the icon and the colours of its kind.

#include <QDialog>

#include "editor/model/CommandLineList.h"

class QListWidget;

namespace strovex {

class IPathToolsHost;

class TfPreviev : public QDialog {
 public:
  // Lines are drawn with the window's command icons and command-name colour.
  explicit TfPreviev(const IPathToolsHost& window, QWidget* parent = nullptr);
  void SetLines(const TCommandLines& lines);
  QListWidget* Lines() const { return lbCommands; }

 private:
  QListWidget* lbCommands;
};

// The icon of a line: its tag, 9 for the line of a vertex or drill point, 0 for a header line.
int CommandLineIconIndex(const TCommandLine& line);

// The preview of the window's document, captioned "KF-" or "PLT-" by the window's dialect, then
// "preview of file " and the window's caption; shown modally.
void ShowPreview(IPathToolsHost& window);

}  // namespace strovex
