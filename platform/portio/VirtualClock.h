#pragma once
// A clock for tests: time stands still until code waits. A wait or a polling pass moves the counter to its
// deadline at once, so a step period of 60 µs is exactly 60 µs and a whole job runs in milliseconds.

#include "platform/portio/Clock.h"

namespace strovex {

class TVirtualClock final : public TClock {
 public:
  explicit TVirtualClock(uint32_t ticksPerMicrosecond = 1000) : FRate(ticksPerMicrosecond) {}

  uint64_t ReadTSC() override;
  // The clock's own rate, at once; counted, so that tests see how often the rate was measured.
  double MeasureCpuMHz(uint32_t milliseconds) override;
  void WaitUntil(uint64_t tick) override;
  void Poll(uint64_t tick) override;

  void Advance(uint64_t ticks) { FNow += ticks; }
  uint64_t Now() const { return FNow; }
  uint32_t Rate() const { return FRate; }
  int Measurements() const { return FMeasurements; }

  // A polling pass moves at most this many ticks (0: straight to the deadline), so that code which
  // acts on the way through a long wait (event pumping, a stop flag) sees the time in between.
  void SetPollStep(uint64_t ticks) { FPollStep = ticks; }
  // Every read of the counter moves it by this many ticks (default 0), for loops that time themselves.
  void SetTicksPerRead(uint64_t ticks) { FTicksPerRead = ticks; }

 private:
  uint64_t FNow = 0;
  uint32_t FRate;
  uint64_t FPollStep = 0;
  uint64_t FTicksPerRead = 0;
  int FMeasurements = 0;
};

}  // namespace strovex
