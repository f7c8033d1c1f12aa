#pragma once
// The editor program's block: the settings and the object clipboard before any window, the frame with
// its plug-ins and tool window, the message loop, and the error box for every error that reaches it.

#include <QApplication>
#include <QPointer>

namespace strovex::viewer {

class TMainForm;

// Hands every error that reaches the message loop to the frame's error box.
class TViewerApplication : public QApplication {
 public:
  TViewerApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  void SetMainForm(TMainForm* form);

 private:
  QPointer<TMainForm> FMainForm;
};

// The whole program; the process's exit code. Nothing is read from the command line.
int RunViewer(int argc, char** argv);

}  // namespace strovex::viewer
