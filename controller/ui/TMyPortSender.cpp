#include "controller/ui/TMyPortSender.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>

#include "controller/MotionControl.h"
#include "controller/PortSenderRunner.h"
#include "controller/Rdtsc.h"
#include "controller/ui/TDesktopDialogs.h"
#include "controller/ui/TfChangeTool.h"
#include "controller/ui/TMainForm.h"
#include "foundation/ISimpleLog.h"
#include "foundation/RealToInt.h"
#include "foundation/TUiServices.h"
#include "jobs/JobCommandTable.h"
#include "platform/LinuxPriorityBackend.h"
#include "platform/Priority.h"

namespace strovex {

TMyPortSender::TMyPortSender(const TSenderServices& services, TMainForm& form)
    : TPortSender(services), FForm(form) {}

int TMyPortSender::Percent(int index) const {
  const int count = Commands.Count();
  return count > 0 ? RealToInt(static_cast<long double>(index) / count * 100) : 0;
}

void TMyPortSender::BeforeCommand(int index) {
  const TDrvCommandRec& command = *Commands.GetCommand(index);
  FForm.ShowJobProgress(Percent(index), std::string(GetCommandById(command.Id).Name) + " " +
                                            ParamsToText(command.Params.span()));
  QApplication::processEvents();
}

void TMyPortSender::ShowCommandName(int index) {
  const TDrvCommandRec& command = *Commands.GetCommand(index);
  FForm.ShowJobProgress(Percent(index), std::string(GetCommandById(command.Id).Name));
  QApplication::processEvents();
}

void TMyPortSender::ShowStatus(const std::string& text) { FForm.ShowJobStatus(text); }

namespace {

class TDesktopPrompts : public TOperatorPrompts {
 public:
  explicit TDesktopPrompts(TControllerDialogs& dialogs) : FDialogs(dialogs) {}
  void ShowWarning(const std::string& text) override {
    UiServices().Warn(MainForm, "Warning", QString::fromStdString(text));
  }
  void ShowTestModeBox(const std::string& text) override {
    UiServices().Warn(MainForm, "Information", QString::fromStdString(text).replace("\r\n", "\n"));
  }
  bool ToolChangeDialog(int toolNumber, TPortSender& sender) override {
    return FDialogs.ToolChange(toolNumber, sender);
  }
  void SetBusyCursor(bool busy) override {
    if (busy && !FBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && FBusy) QApplication::restoreOverrideCursor();
    FBusy = busy;
  }

 private:
  TControllerDialogs& FDialogs;
  bool FBusy = false;
};

class TDesktopPump : public TEventPump {
 public:
  void WaitForMessages() override { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }
  // The main thread's dispatcher outlives every motion: it is taken once, on the main thread.
  void Wake() override { FDispatcher->wakeUp(); }

 private:
  QAbstractEventDispatcher* FDispatcher = QCoreApplication::eventDispatcher();
};

class TLogSenderLog : public TSenderLog {
 public:
  explicit TLogSenderLog(TISimpleLog& log) : FLog(log) {}
  void WriteLine(const std::string& line) override { FLog.Add(line); }

 private:
  TISimpleLog& FLog;
};

// The sender together with the services it refers to, which must outlive it.
class TJobSender : public TPortSenderRunner, public TChangeToolHost {
 public:
  // The runner only keeps a reference to the sender, which is constructed below.
  TJobSender(TMainForm& form, TISimpleLog& log, TDesktopDialogs& dialogs)
      : TPortSenderRunner(FSender),
        FForm(form),
        FDialogs(dialogs),
        FPrompts(dialogs),
        // A refusal is met on the motion's thread; the log is written on the main thread only.
        FPriority(FBackend,
                  [&log](const std::string& line) {
                    QMetaObject::invokeMethod(qApp, [&log, line] { log.Add(line); }, Qt::QueuedConnection);
                  }),
        FLog(log),
        FMotion(FPump),
        FSender(SenderServices(), form) {
    FDialogs.SetHost(this);
    // What the first job and its first pause would otherwise wait for is made ready now, while nobody
    // waits: the processor's clock rate (measured over 200 ms when the settings store has none) and
    // the pause window's fonts and picture.
    GetCpuMHz();
    PrepareJogWindows(FSender);
  }
  ~TJobSender() override { FDialogs.SetHost(nullptr); }

  QWidget* MainWindow() override { return &FForm; }
  void OpenMainWindow() override { FForm.Open(); }
  TPortSender& JobSender() override { return FSender; }
  QRect JobPanelArea() override { return FForm.JobPanelArea(); }
  TSenderServices SenderServices() override { return TSenderServices{FPrompts, FMotion, FPriority, FLog}; }

 private:
  TMainForm& FForm;
  TDesktopDialogs& FDialogs;
  TDesktopPrompts FPrompts;
  TDesktopPump FPump;
  TLinuxPriorityBackend FBackend;
  TPriorityControl FPriority;
  TLogSenderLog FLog;
  TMotionControl FMotion;
  TMyPortSender FSender;
};

}  // namespace

std::unique_ptr<TJobRunner> MakeJobSender(TMainForm& form, TISimpleLog& log, TDesktopDialogs& dialogs) {
  return std::make_unique<TJobSender>(form, log, dialogs);
}

}  // namespace strovex
