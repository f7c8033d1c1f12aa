/*
 * The counter moves only by reads, waits and polls, and a wait never moves it backwards.
 */
#include "platform/portio/VirtualClock.h"

namespace strovex {

uint64_t TVirtualClock::ReadTSC() {
  uint64_t now = FNow;
  FNow += FTicksPerRead;
  return now;
}

double TVirtualClock::MeasureCpuMHz(uint32_t) {
  ++FMeasurements;
  return FRate;
}

void TVirtualClock::WaitUntil(uint64_t tick) {
  if (tick > FNow) FNow = tick;
}

void TVirtualClock::Poll(uint64_t tick) {
  if (tick <= FNow) return;
  uint64_t remaining = tick - FNow;
  // Example: from 0 with a step of 3000, Poll(20000) lands on 3000.
  FNow += (FPollStep != 0 && remaining > FPollStep) ? FPollStep : remaining;
}

}  // namespace strovex
