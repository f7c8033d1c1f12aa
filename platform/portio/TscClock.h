#pragma once
// The processor's time-stamp counter. Timing relies on a constant-rate counter, as every x86-64
// processor of the last fifteen years has.

#include "platform/portio/Clock.h"

namespace strovex {

class TTscClock final : public TClock {
 public:
  uint64_t ReadTSC() override;
  // Counter ticks over a sleep of the given length, divided by the microseconds that CLOCK_MONOTONIC_RAW
  // saw pass; the calling thread runs at raised priority meanwhile (when the system allows it).
  // 0 when no time was seen to pass.
  double MeasureCpuMHz(uint32_t milliseconds) override;
  void WaitUntil(uint64_t tick) override;
  void Poll(uint64_t tick) override;
};

}  // namespace strovex
