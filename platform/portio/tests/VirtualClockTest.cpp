/*
 * Checks the virtual clock: reads leave time still unless set to move it, waits only go forward,
 * the rate comes back at once and is counted, and polling jumps or steps toward its deadline.
 */
#include <gtest/gtest.h>

#include "platform/portio/VirtualClock.h"

namespace strovex {
namespace {

TEST(VirtualClock, StandsStillUntilSomeoneWaits) {
  TVirtualClock clock(100);
  EXPECT_EQ(clock.ReadTSC(), 0u);
  EXPECT_EQ(clock.ReadTSC(), 0u);
  clock.WaitUntil(500);
  EXPECT_EQ(clock.ReadTSC(), 500u);
  clock.WaitUntil(200);  // never backwards
  EXPECT_EQ(clock.ReadTSC(), 500u);
  EXPECT_EQ(clock.MeasureCpuMHz(200), 100.0);
  EXPECT_EQ(clock.Measurements(), 1);
}

TEST(VirtualClock, PollJumpsToTheDeadlineOrByItsStep) {
  TVirtualClock clock;
  clock.Poll(10000);
  EXPECT_EQ(clock.Now(), 10000u);
  clock.SetPollStep(3000);
  clock.Poll(20000);
  // From 10000, a step of 3000 reaches 13000; the next polls reach 16000, 19000, then 20000.
  EXPECT_EQ(clock.Now(), 13000u);
  clock.Poll(20000);
  clock.Poll(20000);
  clock.Poll(20000);
  EXPECT_EQ(clock.Now(), 20000u);
}

TEST(VirtualClock, ReadsCanMoveTheCounter) {
  TVirtualClock clock;
  clock.SetTicksPerRead(7);
  EXPECT_EQ(clock.ReadTSC(), 0u);
  EXPECT_EQ(clock.ReadTSC(), 7u);
}

}  // namespace
}  // namespace strovex
