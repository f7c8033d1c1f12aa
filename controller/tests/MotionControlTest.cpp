// The motion control: motions on a thread of their own, one at a time, their errors carried back, and the
// halts and holds that the windows ask for.
#include "controller/MotionControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "controller/tests/SenderFixture.h"

namespace strovex {
namespace {

// Spins until flag is set, for at most 20 seconds.
void SpinUntil(const std::atomic<bool>& flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!flag && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

class MotionControlTest : public ::testing::Test {
 protected:
  TScriptedPump pump;
  TMotionControl motion{pump};
};

TEST_F(MotionControlTest, AMotionRunsOnAThreadOfItsOwnWhileTheCallerHandlesItsMessages) {
  std::atomic<bool> letEnd{false};
  std::thread::id workThread;
  pump.onWait = [&] { letEnd = true; };
  motion.Run([&](const TMotionControl::TWatch&) {
    workThread = std::this_thread::get_id();
    SpinUntil(letEnd);
  });
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_GT(pump.waits, 0);
  EXPECT_FALSE(motion.Running());

  pump.waits = 0;
  motion.Run([&](const TMotionControl::TWatch&) { workThread = std::this_thread::get_id(); }, true);
  EXPECT_EQ(workThread, std::this_thread::get_id());
  EXPECT_EQ(pump.waits, 0);
}

TEST_F(MotionControlTest, ErrorsOfAMotionReachTheCallerUnchanged) {
  try {
    motion.Run([](const TMotionControl::TWatch&) { throw std::length_error("Time out! Was make 5 pulses"); });
    ADD_FAILURE() << "no error";
  } catch (const std::length_error& error) {
    EXPECT_STREQ(error.what(), "Time out! Was make 5 pulses");
  }
  EXPECT_THROW(motion.Run([](const TMotionControl::TWatch&) { throw 42; }), int);
  EXPECT_FALSE(motion.Running());
  bool ran = false;
  motion.Run([&](const TMotionControl::TWatch&) { ran = true; });
  EXPECT_TRUE(ran);
}

// A motion asked for from a window while another runs (a jog while the job's move ramps down) starts only
// once that one's work has ended, even though that one's Run has not yet returned.
TEST_F(MotionControlTest, OneMotionAtATime) {
  std::atomic<bool> firstEnded{false}, letFirstEnd{false};
  bool secondStartedAfterTheFirst = false, nested = false;
  pump.onWait = [&] {
    if (!nested) {
      nested = true;
      motion.Run([&](const TMotionControl::TWatch&) { secondStartedAfterTheFirst = firstEnded; });
    } else {
      letFirstEnd = true;
    }
  };
  motion.Run([&](const TMotionControl::TWatch&) {
    SpinUntil(letFirstEnd);
    firstEnded = true;
  });
  EXPECT_TRUE(nested);
  EXPECT_TRUE(secondStartedAfterTheFirst);
}

// A halt reaches the motions running when it is asked for, not those started later (a jog in a pause).
TEST_F(MotionControlTest, HaltsReachTheMotionsStartedBeforeThem) {
  bool before = false, after = true, afterTheSecond = false;
  motion.Run([&](const TMotionControl::TWatch& first) {
    motion.Hold();
    before = first.HaltAsked();
  });
  motion.Run([&](const TMotionControl::TWatch& second) {
    after = second.HaltAsked();
    motion.Interrupt();
    afterTheSecond = second.HaltAsked();
  });
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_TRUE(afterTheSecond);
  EXPECT_TRUE(motion.Held());
  motion.Release();
  EXPECT_FALSE(motion.Held());
}

// A motion asked for while another one still runs waits for it; a halt, a hold or a stop asked for during
// that wait reaches the waiting motion from its first step.
TEST_F(MotionControlTest, HaltsAskedWhileAMotionWaitsToStartReachIt) {
  const struct {
    const char* name;
    void (TMotionControl::*ask)();
  } cases[] = {{"halt", &TMotionControl::Interrupt}, {"hold", &TMotionControl::Hold}, {"stop", &TMotionControl::Stop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> letFirstEnd{false};
    bool nested = false, asked = false, haltAtStart = false;
    pump.onWait = [&] {
      if (!nested) {
        nested = true;
        motion.Run([&](const TMotionControl::TWatch& watch) { haltAtStart = watch.HaltAsked(); });
      } else if (!asked) {
        asked = true;
        (motion.*c.ask)();
        letFirstEnd = true;
      }
    };
    motion.Run([&](const TMotionControl::TWatch&) { SpinUntil(letFirstEnd); });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(haltAtStart);
    if (motion.Held()) motion.Release();
    motion.ClearStop();
    pump.onWait = nullptr;
  }
}

// A stop lasts: every motion asked for after it sees it, until it is cleared.
TEST_F(MotionControlTest, AStopReachesEveryLaterMotionUntilCleared) {
  motion.Stop();
  for (const bool onThisThread : {false, true}) {
    bool halt = false, stop = false;
    motion.Run([&](const TMotionControl::TWatch& watch) {
      halt = watch.HaltAsked();
      stop = watch.StopAsked();
    }, onThisThread);
    EXPECT_TRUE(halt);
    EXPECT_TRUE(stop);
  }
  EXPECT_TRUE(motion.Stopped());
  motion.ClearStop();
  bool halt = true;
  motion.Run([&](const TMotionControl::TWatch& watch) { halt = watch.HaltAsked(); });
  EXPECT_FALSE(halt);
}

TEST_F(MotionControlTest, WaitWhileHeldEndsOnReleaseOrStop) {
  motion.Hold();
  pump.onWait = [&] { motion.Release(); };
  motion.WaitWhileHeld([] { return false; });
  EXPECT_FALSE(motion.Held());

  motion.Hold();
  bool stopped = false;
  pump.onWait = [&] { stopped = true; };
  motion.WaitWhileHeld([&] { return stopped; });
  EXPECT_TRUE(motion.Held());
  motion.Release();
}

}  // namespace
}  // namespace strovex
