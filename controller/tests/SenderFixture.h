#pragma once
// A job sender on the simulated machine with the virtual clock: every port write is recorded with its time
// and the axis positions after it, and the operator, the message pump, the priority and the log are scripted.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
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
#include "jobs/PinMapping.h"
#include "jobs/SimulatedWiring.h"
#include "jobs/TManagerConfig.h"
#include "platform/Priority.h"
#include "platform/portio/SimulatedMachine.h"
#include "platform/portio/VirtualClock.h"

namespace strovex {

class TRecordingPriorityBackend : public IPriorityBackend {
 public:
  int Apply(TPriorityLevel level) override {
    applied.push_back(level);
    return 0;
  }
  std::vector<TPriorityLevel> applied;
};

class TScriptedPrompts : public TOperatorPrompts {
 public:
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void ShowTestModeBox(const std::string& text) override { testBoxes.push_back(text); }
  bool ToolChangeDialog(int toolNumber, TPortSender& sender) override {
    tools.push_back(toolNumber);
    return onToolChange ? onToolChange(toolNumber, sender) : true;
  }
  void SetBusyCursor(bool value) override { busy = value; }

  std::vector<std::string> warnings;
  std::vector<std::string> testBoxes;
  std::vector<int> tools;
  std::function<bool(int, TPortSender&)> onToolChange;
  bool busy = false;
};

// The job's thread while a motion runs or while the machine is held: each wait runs onWait, the test's
// window messages, then sleeps until woken, or for a millisecond, so that the caller looks again.
class TScriptedPump : public TEventPump {
 public:
  void WaitForMessages() override {
    ++waits;
    if (onWait) onWait();
    std::unique_lock<std::mutex> lock(FMutex);
    FWoken.wait_for(lock, std::chrono::milliseconds(1), [this] { return FWake; });
    FWake = false;
  }
  void Wake() override {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FWake = true;
    }
    FWoken.notify_all();
  }
  int waits = 0;
  std::function<void()> onWait;

 private:
  std::mutex FMutex;
  std::condition_variable FWoken;
  bool FWake = false;
};

class TLogLines : public TSenderLog {
 public:
  void WriteLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class SenderFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t TicksPerMicrosecond = 1000;

  SenderFixture() {
    const char* tmp = std::getenv("STROVEX_TEST_TMP");
    folder = tmp ? tmp : ".";
    AppDir = folder + "/";
    ManagerConfig = std::make_unique<TManagerConfig>();
    InvertedPinSet = DefaultInvertedPinSet();
    UseClock(clock);
    Rewire();
    UsePortBackEnd(port);
    ClearPause();
    sender = MakeSender();
    TPortSender::CommonZ = 0;
  }

  ~SenderFixture() override {
    sender.reset();
    PortClose();
    UseRealClock();
    ManagerConfig.reset();
  }

  std::unique_ptr<TPortSender> MakeSender() {
    return std::make_unique<TPortSender>(Services());
  }
  TSenderServices Services() { return TSenderServices{prompts, motion, priority, log};
  }

  TManagerConfig& Config() { return *ManagerConfig; }

  // Wires the machine by the settings' pins and the inverted-pin set, as the port library does.
  void Rewire() { machine.SetWiring(SimulatedWiring(*ManagerConfig)); }

  void EnableDrives() { sender->DriveEnableX = sender->DriveEnableY = sender->DriveEnableZ = 1; }

  std::string WriteJob(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Forgets the writes so far; steps are then counted from the machine's positions now.
  void Mark() {
    writes.clear();
    for (int axis = 0; axis < 3; ++axis) startPositions[static_cast<size_t>(axis)] = machine.Axis(axis).position;
  }

  // One write that moved at least one axis: its time in microseconds and each axis's move (-1, 0, 1).
  struct TStepEvent {
    uint64_t micros;
    std::array<int, 3> moves;
    std::string Axes() const {
      std::string text;
      for (size_t i = 0; i < 3; ++i)
        if (moves[i] != 0) text += "XYZ"[i];
      return text;
    }
  };

  std::vector<TStepEvent> Steps() const {
    std::vector<TStepEvent> steps;
    std::array<int64_t, 3> previous = startPositions;
    for (const TSimWrite& write : writes) {
      TStepEvent event{write.tick / TicksPerMicrosecond, {0, 0, 0}};
      bool moved = false;
      for (size_t i = 0; i < 3; ++i) {
        const int64_t delta = write.positions[i] - previous[i];
        event.moves[i] = delta > 0 ? 1 : delta < 0 ? -1 : 0;
        moved = moved || delta != 0;
      }
      previous = write.positions;
      if (moved) steps.push_back(event);
    }
    return steps;
  }

  // The operator's pause: the pause key pressed right after port write number `write` since Mark(), so that
  // the machine is held from that moment of the clock on. Once the machine stands, the pause window's
  // `answer` runs on the job's thread (it may jog, or stop the job) and the window closes: the hold ends.
  // `standstill` is then the number of writes the machine had made.
  void PauseAt(size_t write, std::function<void()> answer = {}) {
    machine.OnWrite([this, write](const TSimWrite& w) {
      writes.push_back(w);
      if (writes.size() == write) {
        paused = true;
        motion.Hold();
      }
    });
    pump.onWait = [this, answer] {
      if (!paused || answered || motion.Running()) return;
      answered = true;
      standstill = writes.size();
      if (answer) answer();
      motion.Release();
    };
  }

  // No pause any more: the writes are recorded only.
  void ClearPause() {
    machine.OnWrite([this](const TSimWrite& write) { writes.push_back(write); });
    pump.onWait = nullptr;
    paused = false;
    answered = false;
  }

  // Microseconds between consecutive steps.
  static std::vector<int64_t> Periods(const std::vector<TStepEvent>& steps) {
    std::vector<int64_t> periods;
    for (size_t i = 1; i < steps.size(); ++i)
      periods.push_back(static_cast<int64_t>(steps[i].micros) - static_cast<int64_t>(steps[i - 1].micros));
    return periods;
  }

  // The motor positions before write number `from` (since Mark()) and after each write from there on.
  std::vector<std::array<int64_t, 3>> MotorAfterEachWrite(size_t from = 0) const {
    std::vector<std::array<int64_t, 3>> positions;
    positions.push_back(from == 0 ? startPositions : writes[from - 1].positions);
    for (size_t i = from; i < writes.size(); ++i) positions.push_back(writes[i].positions);
    return positions;
  }

  std::array<int64_t, 3> Positions() const {
    return {machine.Axis(0).position, machine.Axis(1).position, machine.Axis(2).position};
  }

  std::string folder;
  TVirtualClock clock{TicksPerMicrosecond};
  TSimulatedMachine machine{clock, TSimWiring{}};
  TSimulatedPort port{machine, 888};
  TRecordingPriorityBackend priorityBackend;
  TPriorityControl priority{priorityBackend, [](const std::string&) {}};
  TScriptedPrompts prompts;
  TScriptedPump pump;
  TMotionControl motion{pump};
  TLogLines log;
  std::unique_ptr<TPortSender> sender;
  std::vector<TSimWrite> writes;
  std::array<int64_t, 3> startPositions{};
  std::atomic<bool> paused{false};
  bool answered = false;
  size_t standstill = 0;
};

}  // namespace strovex
