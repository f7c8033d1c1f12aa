#include "controller/Rdtsc.h"

#include <cmath>
#include <stdexcept>

#include "controller/ProcessorMHz.h"
#include "platform/portio/TscClock.h"

namespace strovex {
namespace {

constexpr uint32_t MeasuringInterval = 200;  // milliseconds

TTscClock RealClock;

struct TRdtscState {
  TClock* clock = &RealClock;
  uint32_t cpuMHz = 0;  // 0 until known
  long double microsecondsPerTick = 0;
  bool factorsComputed = false;
};

TRdtscState State;

void ComputeFactors() {
  if (!State.factorsComputed) GetCpuMHz();
}

}  // namespace

uint64_t ReadTSC() { return State.clock->ReadTSC(); }

int32_t ElapsedMicroseconds(uint64_t start) {
  ComputeFactors();
  auto ticks = static_cast<int64_t>(ReadTSC() - start);
  // At 1 MHz or more a tick count of 63 bits converts to at most 63 bits of microseconds, and llrint
  // rounds in the default mode, to the nearest with halves to even, without a library call.
  int64_t microseconds = std::llrint(static_cast<long double>(ticks) * State.microsecondsPerTick);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(microseconds)));
}

// The registry's rate when it has one, else the measured rate rounded with halves up.
uint16_t GetCpuMHz() {
  if (State.cpuMHz == 0) {
    std::optional<uint32_t> stored = ReadProcessorMHz();
    uint32_t rate = 0;
    if (stored) {
      rate = *stored;
    } else {
      double measured = MeasureCpuMHz(MeasuringInterval) + 0.5;
      if (!std::isfinite(measured) || measured < 1.0 || measured >= 4294967296.0)
        throw std::runtime_error("The processor clock rate could not be measured!");
      rate = static_cast<uint32_t>(measured);
    }
    State.cpuMHz = rate;
    State.microsecondsPerTick = 1.0L / rate;
    State.factorsComputed = true;
  }
  return static_cast<uint16_t>(State.cpuMHz);
}

double MeasureCpuMHz(uint32_t milliseconds) { return State.clock->MeasureCpuMHz(milliseconds); }

void PollUntilElapsed(uint64_t start, int64_t microseconds) {
  if (microseconds <= 0) return;
  ComputeFactors();
  auto us = static_cast<uint64_t>(microseconds);
  uint64_t ticks = us > UINT64_MAX / State.cpuMHz ? UINT64_MAX : us * State.cpuMHz;
  State.clock->Poll(ticks > UINT64_MAX - start ? UINT64_MAX : start + ticks);
}

TClock& Clock() { return *State.clock; }

void UseClock(TClock& clock) { State = TRdtscState{&clock}; }

void UseRealClock() { UseClock(RealClock); }

void SetMeasuringPriority(TPriorityControl* control) { RealClock.SetPriorityControl(control); }

}  // namespace strovex
