#pragma once
// The processor's time-stamp counter. Timing relies on a constant-rate counter, as every x86-64
// processor of the last fifteen years has.

#include "platform/portio/Clock.h"

namespace strovex {

class TPriorityControl;

class TTscClock final : public TClock {
 public:
  uint64_t ReadTSC() override;
  // Counter ticks over a sleep of the given length, divided by the microseconds that the monotonic
  // counter saw pass; with a priority control, the thread runs at raised priority meanwhile.
  // 0 when no time was seen to pass.
  double MeasureCpuMHz(uint32_t milliseconds) override;
  void WaitUntil(uint64_t tick) override;
  void Poll(uint64_t tick) override;

  // The program's priority control, raised while the rate is measured; null: no raise.
  void SetPriorityControl(TPriorityControl* control) { FPriority = control; }

 private:
  TPriorityControl* FPriority = nullptr;
};

}  // namespace strovex
