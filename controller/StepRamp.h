#pragma once
// Step delays of one move or homing run: a linear speed ramp at the start and at the end of the move.

#include <cstdint>

namespace strovex {

struct TRampSettings {
  bool useRamp = true;          // off: every wait is the base delay
  int32_t rumpFactor = 1;       // divisor of the delay change per segment
  int32_t rumpSegment = 1;      // steps per segment
  int32_t countRumpSteps = 500; // number of segments
};

class TStepRamp {
 public:
  // base: microseconds between steps at full speed. steps: the length of the move, or -1 for a homing run
  // (no end ramp, no length limit). Fails on a RumpFactor of 0, and on a RumpSegment of 0 when ramping.
  TStepRamp(const TRampSettings& settings, int64_t base, int64_t steps, bool startRamp, bool endRamp);

  // The wait after step i, to be called once per step with i = 0, 1, 2, ...
  int64_t Next(int64_t i) {
    if (!FUseRamp) return FBase;
    if (i % FSegment == 0) {
      if (FStartRamp && i < FRampSteps)
        FDelay -= FIncrement;
      else if (FEndRamp && i >= FEndFrom)
        FDelay += FIncrement;
      else
        FDelay = FBase;
    }
    return FDelay;
  }

  int64_t Base() const { return FBase; }
  int64_t Increment() const { return FIncrement; }
  int64_t RampSteps() const { return FRampSteps; }

 private:
  bool FUseRamp;
  bool FStartRamp;
  bool FEndRamp;
  int64_t FSegment;
  int64_t FBase;
  int64_t FIncrement;
  int64_t FRampSteps;
  int64_t FEndFrom;
  int64_t FDelay;
};

}  // namespace strovex
