#include "platform/LinuxPriorityBackend.h"
#include "platform/Priority.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>
#include <mutex>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace strovex {
namespace {

using L = TPriorityLevel;

// Records what was applied; refuses levels above `allowed` as an unprivileged user would be refused.
class TFakeBackend : public IPriorityBackend {
 public:
  int Apply(TPriorityLevel level) override {
    applied.push_back(level);
    return level > allowed ? EPERM : 0;
  }
  std::vector<TPriorityLevel> applied;
  TPriorityLevel allowed = L::RealTime;
};

class Priority : public ::testing::Test {
 protected:
  TFakeBackend backend;
  std::vector<std::string> log;
  TPriorityControl control{backend, [this](const std::string& line) { log.push_back(line); }};
};

TEST_F(Priority, InnerRestoreNeverLowersAnOuterRaise) {
  control.SetResting(L::High);
  control.Raise(L::RealTime);      // outer: pulse output with the real-time setting
  control.Raise(L::Highest);       // inner: a timing measurement inside it
  control.Restore(L::Highest);
  EXPECT_EQ(control.Effective(), L::RealTime);
  control.Restore(L::RealTime);
  EXPECT_EQ(control.Effective(), L::High);
  // The inner pair changed nothing, so the backend saw only the real changes.
  EXPECT_EQ(backend.applied, (std::vector<L>{L::High, L::RealTime, L::High}));
}

TEST_F(Priority, RestoreReturnsToTheHighestLevelStillRaised) {
  control.SetResting(L::High);
  {
    TPriorityRaise outer(control, L::Highest);
    {
      TPriorityRaise inner(control, L::RealTime);
      EXPECT_EQ(control.Effective(), L::RealTime);
    }
    EXPECT_EQ(control.Effective(), L::Highest);
    TPriorityRaise same(control, L::Highest);
  }
  EXPECT_EQ(control.Effective(), L::High);
  EXPECT_EQ(backend.applied, (std::vector<L>{L::High, L::Highest, L::RealTime, L::Highest, L::High}));
}

TEST_F(Priority, RestingLevelChangeWaitsForTheRaisesToEnd) {
  control.Raise(L::Highest);
  control.SetResting(L::High);
  EXPECT_EQ(control.Effective(), L::Highest);
  control.Restore(L::Highest);
  EXPECT_EQ(control.Effective(), L::High);
}

TEST_F(Priority, RefusalIsLoggedOnceAndIgnored) {
  backend.allowed = L::Normal;
  control.SetResting(L::High);
  for (int i = 0; i < 3; ++i) {
    TPriorityRaise raise(control, L::RealTime);
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Operation not permitted"), std::string::npos) << log[0];
  EXPECT_EQ(control.Effective(), L::High);
}

TEST_F(Priority, UnmatchedRestoreIsAProgrammingError) {
  control.Raise(L::Highest);
  EXPECT_THROW(control.Restore(L::RealTime), std::logic_error);
}

// A motion raising and restoring on a thread of its own while the main thread makes senders, which set the
// resting level: the main thread is never given a raised level, and every raise is applied on the thread that
// asked for it (the backend acts on the calling thread).
TEST(PriorityAcrossThreads, TheRestingThreadIsNeverRaisedAndEveryRaiseIsApplied) {
  class TThreadBackend : public IPriorityBackend {
   public:
    int Apply(TPriorityLevel level) override {
      const std::lock_guard<std::mutex> lock(mutex);
      if (std::this_thread::get_id() == main && level > L::High) ++mainRaised;
      if (std::this_thread::get_id() != main && level == L::Highest) ++motionRaised;
      return 0;
    }
    std::mutex mutex;
    std::thread::id main = std::this_thread::get_id();
    int mainRaised = 0, motionRaised = 0;
  } backend;
  TPriorityControl control(backend, {});
  control.SetResting(L::High);
  constexpr int Motions = 20000;
  std::thread motion([&] {
    for (int i = 0; i < Motions; ++i) TPriorityRaise raised(control, L::Highest);
  });
  for (int i = 0; i < Motions; ++i) control.SetResting(L::High);
  motion.join();
  EXPECT_EQ(backend.mainRaised, 0);
  EXPECT_EQ(backend.motionRaised, Motions);
  EXPECT_EQ(control.Effective(), L::High);
}

// The real backend: going down is always allowed, going up may be refused without privilege, and
// neither may fail in any other way.
TEST(LinuxPriorityBackend, AppliesOrRefusesForLackOfPrivilegeOnly) {
  const int startNice = getpriority(PRIO_PROCESS, 0);
  TLinuxPriorityBackend backend;
  for (L level : {L::High, L::Highest, L::RealTime}) {
    const int error = backend.Apply(level);
    EXPECT_TRUE(error == 0 || error == EPERM || error == EACCES) << static_cast<int>(level) << ": " << error;
    if (error == 0 && level == L::RealTime) {
      EXPECT_EQ(sched_getscheduler(0), SCHED_FIFO);
    }
  }
  EXPECT_EQ(backend.Apply(L::Normal), 0);
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), startNice);
}

}  // namespace
}  // namespace strovex
