/*
 * Reads the processor's time-stamp counter and measures its rate against the monotonic clock.
 * Waits spin on the counter itself, and a polling pass returns at once, since there is nothing to
 * pump.
 */
#include "platform/portio/TscClock.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/Counters.h"
#include "platform/Priority.h"

namespace strovex {

uint64_t TTscClock::ReadTSC() { return ReadTimeStampCounter(); }

double TTscClock::MeasureCpuMHz(uint32_t milliseconds) {
  // The raise is held in the optional until the function returns, so it covers both counter reads
  // and the sleep.
  std::optional<TPriorityRaise> raised;
  if (FPriority) raised.emplace(*FPriority, TPriorityLevel::Highest);
  uint64_t ns0 = MonotonicNanoseconds();
  uint64_t tsc0 = ReadTimeStampCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  uint64_t tsc1 = ReadTimeStampCounter();
  uint64_t ns1 = MonotonicNanoseconds();
  // Ticks per microsecond is the rate in MHz: 300,000,000 ticks over 100,000 µs give 3000.
  uint64_t microseconds = (ns1 - ns0) / 1000u;
  if (microseconds == 0) return 0.0;
  return static_cast<double>(tsc1 - tsc0) / static_cast<double>(microseconds);
}

// The signed difference keeps the comparison right even when the counter wraps past the deadline.
void TTscClock::WaitUntil(uint64_t tick) {
  while (static_cast<int64_t>(ReadTimeStampCounter() - tick) < 0) _mm_pause();
}

void TTscClock::Poll(uint64_t) {}

}  // namespace strovex
