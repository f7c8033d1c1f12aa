#pragma once
// The time base of the port layer and the job sender: a counter of ticks at a fixed rate, read like the
// processor's time-stamp counter. The real clock is that counter; the virtual clock, used by tests, only
// moves when someone waits, so timed code runs exactly and without delay.

#include <cstdint>

namespace strovex {

class TClock {
 public:
  virtual ~TClock() = default;

  // The counter now.
  virtual uint64_t ReadTSC() = 0;

  // Ticks per microsecond, found over a pause of the given length.
  virtual double MeasureCpuMHz(uint32_t milliseconds) = 0;

  // Returns once the counter has reached tick: the real clock spins, the virtual one jumps there.
  // Used for time that passes without polling (the cost of a port access).
  virtual void WaitUntil(uint64_t tick) = 0;

  // One pass of a polling loop whose deadline is tick. The real counter moves by itself, so this does
  // nothing; the virtual clock jumps toward the deadline, so the loop sees it reached on its next read.
  virtual void Poll(uint64_t tick) = 0;
};

}  // namespace strovex
