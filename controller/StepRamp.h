#pragma once
// Step delays of one move or homing run: a linear speed ramp at the start and at the end of the move,
// and the ramp down when the machine is to stand still in the middle of it.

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
      if (FBraking)
        ++FLevel;
      else if (FStartRamp && i < FRampSteps)
        --FLevel;
      else if (FEndRamp && i >= FEndFrom)
        ++FLevel;
      else
        FLevel = 0;
    }
    return FBase + FIncrement * FLevel;
  }

  // From the next step on the delay only rises, one increment per segment as in the end ramp, until the
  // machine is back at the speed at which the start ramp begins: Braked() then says it may stand.
  void Brake() { FBraking = true; }
  bool Braking() const { return FBraking; }
  // Without the ramp the machine stands at once, as a move without the ramp starts and ends.
  bool Braked() const { return !FUseRamp || FLevel >= FCount; }

  int64_t Base() const { return FBase; }
  int64_t Increment() const { return FIncrement; }
  int64_t RampSteps() const { return FRampSteps; }

 private:
  bool FUseRamp;
  bool FStartRamp;
  bool FEndRamp;
  bool FBraking = false;
  int64_t FSegment;
  int64_t FBase;
  int64_t FIncrement;
  int64_t FRampSteps;
  int64_t FEndFrom;
  int64_t FCount;
  // Increments above the base delay: CountRumpSteps before the first step, 0 at full speed.
  int64_t FLevel;
};

}  // namespace strovex
