#include "controller/ui/ControllerStartup.h"


#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "controller/PortUnit.h"
#include "controller/TArchiveLog.h"
#include "controller/ui/TDesktopDialogs.h"
#include "controller/ui/TMainForm.h"
#include "controller/ui/TMyPortSender.h"
#include "controller/ui/TShowRequestServer.h"
#include "foundation/TProgramApplication.h"
#include "foundation/TUiServices.h"
#include "jobs/TManagerConfig.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"

namespace strovex {

void ReopenManagerPort() {
  PortClose();
  if (PortOpen(!ManagerConfig->UseDirectTVICHW32Mode)) return;
  if (ManagerConfig->PortDriverMode != 0) throw std::runtime_error("CNC DLL has not strarted! Try again or use IO.DLL!");
  throw std::runtime_error("IO.DLL has not strarted! Try again or use TVICHW32!");
}

std::unique_ptr<TShowRequestServer> ListenForLaterStarts() {
  return std::make_unique<TShowRequestServer>(TInstanceLock::SocketPath(ManagerInstanceLockName), [] {
    if (MainForm) MainForm->Open();
  });
}

int SecondStart() {
  // The running one may be starting up itself and not listen yet; it is given a moment.
  for (int attempt = 0; attempt < 20 && !TInstanceLock::SignalHolder(ManagerInstanceLockName); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::fputs("StrovexCNCManager is already running.\n", stderr);
  return 1;
}

int RunManager(int argc, char** argv) {
  // Before anything else: a second start ends here, without touching the log.
  std::unique_ptr<TInstanceLock> instance;
  std::string lockError;
  try {
    instance = std::make_unique<TInstanceLock>(ManagerInstanceLockName);
    if (!instance->Held()) return SecondStart();
  } catch (const std::exception& error) {
    lockError = error.what();
  }

  TProgramApplication application(argc, argv);
  // Every error that reaches the message loop goes to the main window's error display.
  application.SetErrorDisplay([](const std::string& message) {
    if (!MainForm) return false;
    MainForm->ShowException(message);
    return true;
  });
  // Without the lock another start could pack and delete the same logs: nothing else is touched.
  if (!lockError.empty()) return ApplicationError(lockError);
  const std::unique_ptr<TShowRequestServer> laterStarts = ListenForLaterStarts();
  // The program runs on; a later start then only says that this one runs.
  if (!laterStarts->Listening())
    std::fprintf(stderr, "Later starts cannot reach this one: %s\n",
                 laterStarts->ErrorString().toLocal8Bit().constData());
  application.setQuitOnLastWindowClosed(false);
  SetPortErrorBox([](const std::string& text) { UiServices().Warn(MainForm, "Error", QString::fromStdString(text)); });

  // The start-up of the main unit: an error here has no window to show it in.
  std::unique_ptr<TArchiveLog> managerLog;
  try {
    AppDir = ProgramFolder();
    managerLog = std::make_unique<TArchiveLog>("log", 1, "Manager reports", AppDir);
    ManagerConfig = std::make_unique<TManagerConfig>();
    ManagerConfig->Load();
  } catch (const std::exception& error) {
    ManagerConfig.reset();
    return ApplicationError(error.what());
  }

  int result = 0;
  {
    TDesktopDialogs dialogs(*managerLog);
    TMainFormServices services{
        *managerLog, *ManagerConfig, dialogs,
        [&](TMainForm& form) { return MakeJobSender(form, *managerLog, dialogs); },
        ReopenManagerPort, nullptr, PortIsSimulated};
    TMainForm form(std::move(services));
    form.FormCreate();
    result = application.exec();
  }
  PortClose();
  ManagerConfig.reset();
  managerLog.reset();
  return result;
}

}  // namespace strovex
