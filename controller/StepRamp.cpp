#include "controller/StepRamp.h"

#include <stdexcept>

namespace strovex {

namespace {

// a / b rounded to the nearest integer, halves to the even neighbour, in exact integer arithmetic.
int64_t DivideRounded(int64_t a, int64_t b) {
  int64_t q = a / b;
  int64_t r = a % b;
  if (r == 0) return q;
  const bool negative = (a < 0) != (b < 0);
  // Compare twice the remainder with the divisor, both as magnitudes.
  const int64_t twiceR = 2 * (r < 0 ? -r : r);
  const int64_t absB = b < 0 ? -b : b;
  if (twiceR > absB || (twiceR == absB && q % 2 != 0)) q += negative ? -1 : 1;
  return q;
}

}  // namespace

// The delay starts at base + increment x CountRumpSteps and changes by one increment at each segment
// boundary: down while i is inside the start ramp, up once i reaches the end ramp (the last ramp-steps
// steps), otherwise it is the base. A move shorter than two ramps shares its steps between the two
// halves, so it speeds up over its first half and slows down over its second. The delay is kept as a
// level, the number of increments above the base, so that braking knows how far the speed is from that
// of a standing start.
TStepRamp::TStepRamp(const TRampSettings& settings, int64_t base, int64_t steps, bool startRamp, bool endRamp)
    : FUseRamp(settings.useRamp),
      FStartRamp(startRamp),
      FEndRamp(endRamp && steps >= 0),
      FSegment(settings.rumpSegment),
      FBase(base) {
  // Without the ramp its settings are not used, so a 0 there does no harm.
  if (FUseRamp && settings.rumpFactor == 0)
    throw std::runtime_error("Division by zero: the ramp setting RumpFactor is 0");
  if (FUseRamp && FSegment == 0) throw std::runtime_error("Division by zero: the ramp setting RumpSegment is 0");
  FIncrement = FUseRamp ? DivideRounded(base, settings.rumpFactor) : 0;
  FRampSteps = int64_t{settings.countRumpSteps} * settings.rumpSegment;
  if (steps >= 0 && 2 * FRampSteps > steps) FRampSteps = steps / 2;
  FEndFrom = (steps - 1) - FRampSteps;
  FCount = settings.countRumpSteps;
  FLevel = FCount;
}

}  // namespace strovex
