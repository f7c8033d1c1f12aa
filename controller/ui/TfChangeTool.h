#pragma once
// The small window in which the operator moves the machine by hand: while a job waits for a tool change,
// while a job is paused, and as the jog screen while no job runs. It jogs X, Y and Z by one millimetre or
// one motor step with its buttons or keys and shows the totals moved.

#include <QDialog>
#include <QFont>
#include <QRect>

#include <climits>
#include <cstdint>
#include <exception>
#include <functional>

#include "controller/SenderServices.h"
#include "controller/TChangeToolJog.h"

class QLabel;
class QToolButton;

namespace strovex {

class TPortSender;

// What the dialogs need of the main window.
class TChangeToolHost {
 public:
  virtual ~TChangeToolHost() = default;
  virtual QWidget* MainWindow() = 0;
  // The main window's "Open" action: shows it and brings it to the front.
  virtual void OpenMainWindow() = 0;
  // The main window's job sender, whose stop flag the dialogs clear and set.
  virtual TPortSender& JobSender() = 0;
  // Where on the screen the main window shows the running job (its current command, status and
  // progress), which the tool-change window leaves in view; empty when nothing is shown.
  virtual QRect JobPanelArea() = 0;
  // The services a new sender of the pause and jog windows runs with.
  virtual TSenderServices SenderServices() = 0;
};

class TfChangeTool : public QDialog {
 public:
  static constexpr int32_t NoAnswer = INT32_MIN;
  static constexpr int ResultOk = 1;
  static constexpr int ResultYes = 6;
  static constexpr int ResultNo = 7;

  // Jogs through `sender`; Stop sets the stop flag of `jobSender`.
  TfChangeTool(TPortSender& sender, TPortSender& jobSender, QWidget* owner = nullptr);

  // The window closes only through its answers, never by the window manager: a job waits for it.
  void RequireAnswer() { FAnswerRequired = true; }

  // Shows the totals in lCurValues.
  void ShowTotals();
  void SetMessage(const QString& text);
  // The pause and jog variants: a normal dialog border, the caption, and the message in white bold on red.
  void UsePausedLook(const QString& caption, const QString& message);
  TChangeToolJog& Jog() { return FJog; }

  int32_t Answer = NoAnswer;
  // Called whenever the dialog has an answer (or a jog move failed with an error).
  std::function<void()> OnAnswer;
  // The error of a failed jog move, for the caller to raise.
  std::exception_ptr Error;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Press(TJogButton button);
  void bContinueClick();
  void bStopClick();
  void sbOkClick();
  void sbNoClick();
  void SetModalResult(int result);
  void Answered();
  // Sizes the window for its texts: its designed size, larger where the texts need more room.
  void FitToTexts();
  // Wraps the message in lines of even length, so that no word is left alone on the last one.
  void BalanceMessage();
  QFont TextFont(const QString& family, QFont::StyleHint hint, int designPixels, bool bold = false,
                 bool italic = false) const;

  TPortSender& FJobSender;
  TChangeToolJog FJog;
  QWidget* pMain = nullptr;
  QLabel* l1 = nullptr;
  QLabel* lCurValues = nullptr;
  QWidget* pStop = nullptr;
  QPoint FDragOffset;
  bool FDragging = false;
  bool FJogging = false;
  bool FAnswerRequired = false;
  double FTextScale = 1.0;  // the desktop's text size against the size the window is designed for
};

// The top-left corner for a window of `size` on the screen area `screen`: centred, unless it would cover
// `keepInView`; then just below that area, else just above it, else centred after all.
QPoint PlaceClearOf(const QSize& size, const QRect& keepInView, const QRect& screen);

// The ChangeToolCommand's dialog: true when the operator chose Continue, false after a confirmed Stop.
// Runs its own message loop with every other window disabled.
bool ToolChangeDialog(int toolNumber, TPortSender& sender, TChangeToolHost& host);
// The pause of a running job: true when the operator confirmed stopping the job.
bool PauseDialog(TChangeToolHost& host);
// The jog screen while no job runs.
void JogScreen(TChangeToolHost& host);
// Makes ready once what the first of these windows needs, so that the first pause of a job opens as
// quickly as the later ones. jobSender: the main window's job sender.
void PrepareJogWindows(TPortSender& jobSender);

}  // namespace strovex
