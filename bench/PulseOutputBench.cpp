// The job sender's pulse output on the in-process simulated machine with the real clock:
// - the cost of one step word with no delays, next to the cost of the two port writes a step makes, so that
//   the engine's own cost per step is the difference;
// - for requested step periods of 10, 20, 50 and 100 µs, the median and the 99th percentile of the achieved
//   period, taken from the time stamps the simulated machine gives each step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controller/MotionControl.h"
#include "controller/PortUnit.h"
#include "controller/Rdtsc.h"
#include "controller/SenderServices.h"
#include "controller/SimulatedPort.h"
#include "controller/TPortSender.h"
#include "jobs/SimulatedWiring.h"
#include "jobs/TManagerConfig.h"
#include "platform/LinuxPriorityBackend.h"
#include "platform/Priority.h"
#include "platform/portio/SimulatedMachine.h"

namespace strovex {
namespace {

class TSilentPrompts final : public TOperatorPrompts {
 public:
  void ShowWarning(const std::string&) override {}
  void ShowTestModeBox(const std::string&) override {}
  bool ToolChangeDialog(int, TPortSender&) override { return true; }
  void SetBusyCursor(bool) override {}
};

// No windows: the thread that asked for a motion sleeps until the motion wakes it.
class TNoWindows final : public TEventPump {
 public:
  void WaitForMessages() override {
    std::unique_lock<std::mutex> lock(FMutex);
    FWoken.wait(lock, [this] { return FWake; });
    FWake = false;
  }
  void Wake() override {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FWake = true;
    }
    FWoken.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FWoken;
  bool FWake = false;
};

class TNoLog final : public TSenderLog {
 public:
  void WriteLine(const std::string&) override {}
};

// A sender driving the simulated machine, wired by the default pins, at the real clock.
class TBench {
 public:
  TBench()
      : machine(Clock(), SimulatedWiring(*ManagerConfig)),
        port(machine, ManagerConfig->BasePort),
        priority(backend, [](const std::string&) {}),
        motion(pump),
        sender(TSenderServices{prompts, motion, priority, log}) {
    UsePortBackEnd(port);
    GetCpuMHz();  // the rate is found once, outside the timing
    sender.DriveEnableX = sender.DriveEnableY = sender.DriveEnableZ = 1;
  }
  ~TBench() { PortClose(); }

  TSimulatedMachine machine;
  TSimulatedPort port;
  TLinuxPriorityBackend backend;
  TPriorityControl priority;
  TSilentPrompts prompts;
  TNoWindows pump;
  TNoLog log;
  TMotionControl motion;
  TPortSender sender;
};

void Configure(uint16_t pulseWidth) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  ManagerConfig->UseRump = false;
  ManagerConfig->PulseWidth = pulseWidth;
  ManagerConfig->prepareDataBeforeSend = false;
}

constexpr int32_t StepsPerMove = 10000;

// Steps with no pulse width and no delay: what is left is the engine plus its two port writes per step.
void BM_StepWordWithoutDelays(benchmark::State& state) {
  Configure(0);
  {
    TBench bench;
    bench.sender.TravelDelay = 0;
    for (auto _ : state) bench.sender.ChangeToolMoveXY(StepsPerMove, 0);
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * StepsPerMove,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  ManagerConfig.reset();
}
// The steps run on the motion's own thread: the cost is taken from the wall clock, each move's start and end
// on that thread included.
BENCHMARK(BM_StepWordWithoutDelays)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two port writes of one step alone, on the same simulated machine.
void BM_PortWritesOfOneStep(benchmark::State& state) {
  Configure(0);
  {
    TBench bench;
    for (auto _ : state) {
      WriteOutputs(0x25u);
      WriteOutputs(0x24u);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                        benchmark::Counter::kInvert);
  }
  ManagerConfig.reset();
}
BENCHMARK(BM_PortWritesOfOneStep);

// A move at a requested step period; counters give the achieved period's median and 99th percentile (µs).
void BM_AchievedStepPeriod(benchmark::State& state) {
  const int64_t requested = state.range(0);
  constexpr uint16_t PulseWidth = 2;
  Configure(PulseWidth);
  {
    TBench bench;
    bench.sender.TravelDelay = static_cast<int32_t>(requested - PulseWidth);
    std::vector<uint64_t> ticks;
    ticks.reserve(static_cast<size_t>(StepsPerMove) + 1);
    int64_t lastPosition = 0;
    bench.machine.OnWrite([&](const TSimWrite& write) {
      if (write.positions[0] != lastPosition) ticks.push_back(write.tick);
      lastPosition = write.positions[0];
    });
    std::vector<double> periods;
    for (auto _ : state) {
      ticks.clear();
      bench.sender.ChangeToolMoveXY(requested >= 50 ? StepsPerMove / 4 : StepsPerMove, 0);
      const double ticksPerMicrosecond = GetCpuMHz();
      for (size_t i = 1; i < ticks.size(); ++i)
        periods.push_back(static_cast<double>(ticks[i] - ticks[i - 1]) / ticksPerMicrosecond);
    }
    std::sort(periods.begin(), periods.end());
    if (!periods.empty()) {
      state.counters["median_us"] = periods[periods.size() / 2];
      state.counters["p99_us"] = periods[std::min(periods.size() - 1, periods.size() * 99 / 100)];
      state.counters["median_error_pct"] = (periods[periods.size() / 2] - static_cast<double>(requested)) * 100.0 /
                                           static_cast<double>(requested);
    }
  }
  ManagerConfig.reset();
}
BENCHMARK(BM_AchievedStepPeriod)->ArgName("period_us")->Arg(10)->Arg(20)->Arg(50)->Arg(100)->Unit(
    benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace strovex

BENCHMARK_MAIN();
