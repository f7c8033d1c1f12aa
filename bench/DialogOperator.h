#pragma once
// The operator of the editor's window benchmarks: a 5 ms timer that answers the windows the editor
// shows modally and notes the longest pause between its ticks, the longest time the event loop handled
// no event. The timer also ticks inside the modal windows' own event loops and whenever long work
// hands control to the event loop.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>

namespace strovex::bench {

class TOperator {
 public:
  TOperator() {
    FTimer.setInterval(5);
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
  }
  // The file the operator picks when the Open window comes up.
  void SetFileToOpen(const QString& file) { FFileToOpen = file; }
  void Start() {
    FLongest = 0;
    FMessage.clear();
    FClock.start();
    FTimer.start();
  }
  // The longest pause so far in milliseconds.
  double Longest() {
    Tick();
    return static_cast<double>(FLongest) / 1e6;
  }
  double Stop() {
    const double longest = Longest();
    FTimer.stop();
    return longest;
  }
  // The text of the last message box the operator closed since Start (an error the editor reported).
  const std::string& Message() const { return FMessage; }

 private:
  // Plug-in windows: Continue. The Open window: the file to open. A message box: noted, then closed.
  void Tick() {
    FLongest = std::max(FLongest, FClock.nsecsElapsed());
    FClock.restart();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (auto* button = dialog->findChild<QPushButton*>("bContinue")) {
      button->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(dialog); files && !FFileToOpen.isEmpty()) {
      files->selectFile(FFileToOpen);
      dialog->accept();  // the file window's own, which takes the file chosen
    } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      FMessage = box->text().toStdString();
      box->done(QMessageBox::Ok);
    }
  }

  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLongest = 0;
  QString FFileToOpen;
  std::string FMessage;
};

}  // namespace strovex::bench
