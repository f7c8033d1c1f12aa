// How soon the controller answers the operator while the machine moves: the time from the pause key (F8)
// reaching the program to the pause window opening, in the main window with its job sender on the
// in-process simulated machine at the real clock, on the offscreen platform.
// - BM_FirstPauseWindow: a move of 100 mm at 10 mm/s (62.5 µs per step), F8 half a second into it, in a
//   program just started, with the real pause window: the time until that window shows, the first one
//   the program makes;
// - BM_PauseDuringAMove: the same move, F8 half a second into it;
// - BM_PauseDuringHoming: Z homing from 20 mm at 2 mm/s, F8 half a second into it.
// Counters: latency_ms (goal: below 200 at any speed, the first pause included), and moved_on_steps, the
// steps the machine made between the key and the pause window. The pause window answers STOP, which ends
// the job.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "OffscreenApp.h"
#include "controller/PortUnit.h"
#include "controller/Rdtsc.h"
#include "controller/SimulatedPort.h"
#include "controller/TArchiveLog.h"
#include "controller/ui/TDesktopDialogs.h"
#include "controller/ui/TMainForm.h"
#include "controller/ui/TMyPortSender.h"
#include "foundation/TUiServices.h"
#include "jobs/PinMapping.h"
#include "jobs/SimulatedWiring.h"
#include "jobs/TManagerConfig.h"
#include "platform/portio/SimulatedMachine.h"

namespace strovex {
namespace {

using Wall = std::chrono::steady_clock;

// The desktop's dialogs, but for the pause: it notes when the pause opened and answers STOP. With
// realWindow the pause is the desktop's own window, and it opened when that window shows.
class TTimedPauseDialogs final : public TDesktopDialogs, private QObject {
 public:
  TTimedPauseDialogs(TArchiveLog& log, bool realWindow) : TDesktopDialogs(log), FRealWindow(realWindow) {}
  bool PauseDialog(QWidget* owner) override {
    if (!FRealWindow) {
      Opened();
      return true;
    }
    qApp->installEventFilter(this);
    const bool stop = TDesktopDialogs::PauseDialog(owner);
    qApp->removeEventFilter(this);
    return stop;
  }
  Wall::time_point opened{};
  uint64_t openedAtSteps = 0;
  std::function<uint64_t()> steps;

 private:
  void Opened() {
    opened = Wall::now();
    openedAtSteps = steps ? steps() : 0;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && window && window->isWindow() && window->windowTitle() == "Pause and moving...") {
      Opened();
      QTimer::singleShot(0, window, [window] {
        window->findChild<QToolButton*>("bStop")->click();
        window->findChild<QToolButton*>("sbOk")->click();
      });
    }
    return false;
  }
  bool FRealWindow;
};

// No person at the desk: the boxes (the stopped job's warning) are answered at once.
class TSilentDesk final : public TUiServices {
 public:
  TSilentDesk() { SetUiServices(this); }
  ~TSilentDesk() override { SetUiServices(nullptr); }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override {
    return QMessageBox::Yes;
  }
  void Warn(QWidget*, const QString&, const QString&) override {}
  void Inform(QWidget*, const QString&, const QString&) override {}
  void ShowError(QWidget*, const QString&) override {}
  QMessageBox::StandardButton AskError(QWidget*, const QString&, QMessageBox::StandardButtons) override {
    return QMessageBox::Ok;
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QColor ChooseColor(QWidget*, const QColor&) override { return {}; }
  void Beep() override {}
};

struct TRunFigures {
  double latencyMs = -1;
  double movedOnSteps = -1;
};

// Runs the job in a fresh main window and presses F8 `after` into it.
TRunFigures RunAndPause(const std::string& jobText, int64_t startZ, std::chrono::milliseconds after,
                        bool realWindow = false) {
  QApplication& app = bench::OffscreenApp();
  char pattern[] = "/tmp/bench_pause_latency_XXXXXX";
  const std::string root = std::string(mkdtemp(pattern)) + "/";
  AppDir = root;
  InvertedPinSet = DefaultInvertedPinSet();
  ManagerConfig = std::make_unique<TManagerConfig>();
  ManagerConfig->Reset();
  ManagerConfig->SpoolDir = root + "spool";
  ManagerConfig->RumpFactor = 100;  // the quick ramp of the README's first job
  TRunFigures figures;
  {
    TSilentDesk desk;
    TArchiveLog log("log", 1, "Manager reports", root);
    TTimedPauseDialogs dialogs(log, realWindow);
    TSimulatedMachine machine(Clock(), SimulatedWiring(*ManagerConfig));
    machine.SetPosition(2, startZ);
    std::atomic<uint64_t> writes{0};
    machine.OnWrite([&writes](const TSimWrite&) { writes.fetch_add(1, std::memory_order_relaxed); });
    dialogs.steps = [&writes] { return writes.load(std::memory_order_relaxed) / 2; };
    TSimulatedPort port(machine, ManagerConfig->BasePort);
    UsePortBackEnd(port);
    GetCpuMHz();
    TMainFormServices services{log, *ManagerConfig, dialogs,
                               [&](TMainForm& form) { return MakeJobSender(form, log, dialogs); }, [] {}, nullptr,
                               [] { return true; }};
    TMainForm form(std::move(services));
    form.FormCreate();
    std::filesystem::create_directories(ManagerConfig->TempSpoolDir);
    const std::string job = ManagerConfig->TempSpoolDir + "/latency.kf";
    std::ofstream(job, std::ios::binary) << jobText;

    Wall::time_point pressed{};
    uint64_t pressedAtSteps = 0;
    std::thread operatorHand;
    QTimer::singleShot(0, &form, [&] {
      // The key arrives from the window system at its own time, whatever the program is doing.
      operatorHand = std::thread([&] {
        std::this_thread::sleep_for(after);
        pressedAtSteps = writes.load(std::memory_order_relaxed) / 2;
        pressed = Wall::now();
        QMetaObject::invokeMethod(&form, [&form] { QTest::keyClick(&form, Qt::Key_F8); }, Qt::QueuedConnection);
      });
      form.Pickup().ProcessJob(job);
      app.quit();
    });
    app.exec();
    operatorHand.join();
    if (dialogs.opened != Wall::time_point{}) {
      figures.latencyMs = std::chrono::duration<double, std::milli>(dialogs.opened - pressed).count();
      figures.movedOnSteps = static_cast<double>(dialogs.openedAtSteps - pressedAtSteps);
    }
    PortClose();
  }
  ManagerConfig.reset();
  std::filesystem::remove_all(root);
  return figures;
}

void Report(benchmark::State& state, const TRunFigures& figures) {
  state.counters["latency_ms"] = figures.latencyMs;
  state.counters["moved_on_steps"] = figures.movedOnSteps;
}

const std::string Header =
    "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nMaxSpeedCuttingXY 5\r\nMaxSpeedZ 2\r\nPowerXYZ 1,1,1\r\n";

// Registered first: the first pause window the benchmark program makes.
void BM_FirstPauseWindow(benchmark::State& state) {
  for (auto _ : state)
    Report(state,
           RunAndPause(Header + "MoveXY 4000,0\r\nMoveXY 0,4000\r\n", 0, std::chrono::milliseconds(500), true));
}
BENCHMARK(BM_FirstPauseWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PauseDuringAMove(benchmark::State& state) {
  for (auto _ : state)
    Report(state, RunAndPause(Header + "MoveXY 4000,0\r\nMoveXY 0,4000\r\n", 0, std::chrono::milliseconds(500)));
}
BENCHMARK(BM_PauseDuringAMove)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PauseDuringHoming(benchmark::State& state) {
  // Z homes from 20 mm (32000 steps); the move after it is where a job without a free window pauses.
  for (auto _ : state)
    Report(state, RunAndPause(Header + "HomeZ\r\nMoveXY 1,0\r\n", 32000, std::chrono::milliseconds(500)));
}
BENCHMARK(BM_PauseDuringHoming)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace strovex

BENCHMARK_MAIN();
