/*
 * Pins down the wait TStepRamp gives before each step of a move. The ramp is built from settings
 * (enabled, factor, segment length, ramp step count), a base delay, the step count (-1 for no
 * limit) and start/end ramp flags. The increment is the base divided by the factor. Waits start
 * high, fall by one increment per segment to the base, and rise again over the last ramp steps.
 * Brake turns a move into a climb back to the standing-start wait, and Braked then ends it.
 */
#include "controller/StepRamp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace strovex {
namespace {

// Calls Next with step indices 0 to count-1 in order and collects each wait, as a move would.
std::vector<int64_t> Waits(const TRampSettings& settings, int64_t base, int64_t steps, bool start, bool end,
                           int64_t count) {
  TStepRamp ramp(settings, base, steps, start, end);
  std::vector<int64_t> waits;
  for (int64_t i = 0; i < count; ++i) waits.push_back(ramp.Next(i));
  return waits;
}

TEST(StepRamp, LongMoveFallsToBaseAndRisesOverTheLastRampSteps) {
  // Base 60 and factor 1 give an increment of 60; with 500 ramp steps the wait reaches 60 at step
  // 499, holds there, and climbs again from step 1499 = 1999 - 500.
  const auto w = Waits({true, 1, 1, 500}, 60, 2000, true, true, 2000);
  EXPECT_EQ(w[0], 60 + 60 * 499);  // starts at base + increment x CountRumpSteps, one increment down
  EXPECT_EQ(w[1], 60 + 60 * 498);
  EXPECT_EQ(w[499], 60);
  EXPECT_EQ(w[500], 60);
  EXPECT_EQ(w[1498], 60);
  EXPECT_EQ(w[1499], 120);  // (steps - 1) - ramp steps
  EXPECT_EQ(w[1999], 60 + 60 * 501);
}

TEST(StepRamp, ShortMoveRampsUpOverItsFirstHalfAndDownOverItsSecond) {
  // 100 steps are too few for two 500-step ramps, so each ramp gets half, 50 steps. Step 0 waits
  // 30000 and step 49 waits 27060; the climb then ends at 30060 on step 99. The base of 60 is
  // never reached.
  const auto w = Waits({true, 1, 1, 500}, 60, 100, true, true, 100);
  TStepRamp ramp({true, 1, 1, 500}, 60, 100, true, true);
  EXPECT_EQ(ramp.RampSteps(), 50);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w[i], 30060 - 60 * (i + 1)) << i;
  for (int i = 50; i < 100; ++i) EXPECT_EQ(w[i], w[i - 1] + 60) << i;
  EXPECT_EQ(w[99], 30060);
}

TEST(StepRamp, DelayChangesOnlyAtSegmentBoundaries) {
  // With 4-step segments the wait holds for four steps and then drops by the increment of 100; the
  // first wait is already one increment below the start delay.
  const auto w = Waits({true, 1, 4, 10}, 100, 1000, true, true, 12);
  // Ramp steps are CountRumpSteps x RumpSegment = 40; start delay 100 + 100 x 10.
  const std::vector<int64_t> expected = {1000, 1000, 1000, 1000, 900, 900, 900, 900, 800, 800, 800, 800};
  EXPECT_EQ(w, expected);
}

TEST(StepRamp, WaitsWithoutOneOrBothRamps) {
  struct Case {
    const char* name;
    TRampSettings settings;
    bool start, end;
    std::vector<int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"ramp off", {false, 1, 1, 500}, true, true, {60, 60, 60, 60, 60, 60}},
      {"no start ramp: base from the first step", {true, 1, 1, 2}, false, true, {60, 60, 60, 120, 180, 240}},
      {"no end ramp", {true, 1, 1, 2}, true, false, {120, 60, 60, 60, 60, 60}},
  };
  for (const Case& c : cases) EXPECT_EQ(Waits(c.settings, 60, 6, c.start, c.end, 6), c.expected) << c.name;
}

TEST(StepRamp, HomingRunHasNoEndRampAndNoLengthLimit) {
  // -1 steps means no end point; the ramp length stays at the full 500, and after 2000 steps the
  // wait is the base of 10.
  TStepRamp ramp({true, 1, 1, 500}, 10, -1, true, false);
  EXPECT_EQ(ramp.RampSteps(), 500);
  int64_t last = 0;
  for (int64_t i = 0; i < 2000; ++i) last = ramp.Next(i);
  EXPECT_EQ(last, 10);
}

// Braking from wherever the move is: one increment more per segment until the speed is that of a standing
// start, then Braked; without the ramp, and before the first step, the machine may stand at once.
TEST(StepRamp, BrakingRisesToTheStartSpeedThenStands) {
  struct Case {
    const char* name;
    TRampSettings settings;
    int64_t stepsBefore;
    std::vector<int64_t> braking;  // the waits after each step sent while braking
  };
  const std::vector<Case> cases = {
      {"at full speed", {true, 1, 1, 3}, 10, {120, 180, 240}},
      {"in the start ramp", {true, 1, 1, 3}, 1, {240}},
      {"segments of two steps", {true, 1, 2, 3}, 10, {120, 120, 180, 180, 240}},
      {"before the first step", {true, 1, 1, 3}, 0, {}},
      {"without the ramp", {false, 1, 1, 3}, 10, {}},
  };
  for (const Case& c : cases) {
    TStepRamp ramp(c.settings, 60, 1000, true, true);
    int64_t i = 0;
    for (; i < c.stepsBefore; ++i) ramp.Next(i);
    ramp.Brake();
    std::vector<int64_t> braking;
    // The 1000 bound stops the loop if Braked never turns true.
    for (; !ramp.Braked() && i < 1000; ++i) braking.push_back(ramp.Next(i));
    EXPECT_EQ(braking, c.braking) << c.name;
  }
}

TEST(StepRamp, IncrementIsBaseOverFactorRoundedHalfToEven) {
  struct Case {
    int64_t base;
    int32_t factor;
    int64_t increment;
  };
  // Halves go to the even neighbour: 61/2 = 30.5 gives 30 and 63/2 = 31.5 gives 32, the same for
  // negatives. Other quotients round to the nearest (100/3 gives 33), and a negative factor flips
  // the sign (60/-4 gives -15).
  for (const Case& c : std::vector<Case>{{61, 2, 30}, {63, 2, 32}, {-61, 2, -30}, {-63, 2, -32}, {100, 3, 33},
                                          {60, -4, -15}, {0, 7, 0}})
    EXPECT_EQ(TStepRamp({true, c.factor, 1, 5}, c.base, 100, true, true).Increment(), c.increment)
        << c.base << "/" << c.factor;
}

TEST(StepRamp, ZeroRampSettingsFailOnlyWhenTheRampIsUsed) {
  // A zero factor or zero segment length throws at construction when the ramp is on; with the ramp
  // off both zeros are ignored and every wait is the base.
  EXPECT_THROW(TStepRamp({true, 0, 1, 500}, 60, 10, true, true), std::runtime_error);
  EXPECT_THROW(TStepRamp({true, 1, 0, 500}, 60, 10, true, true), std::runtime_error);
  EXPECT_EQ(Waits({false, 0, 0, 500}, 60, 3, true, true, 3), (std::vector<int64_t>{60, 60, 60}));
}

}  // namespace
}  // namespace strovex
