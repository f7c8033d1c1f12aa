#include "platform/portio/TscClock.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cerrno>
#include <thread>

namespace strovex {
namespace {

uint64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// Raises the calling thread's scheduling priority for the life of the object, and restores it after.
// Without the privilege the thread keeps its priority: the measurement is then only less steady.
class TRaisedThreadPriority {
 public:
  TRaisedThreadPriority() : FThread(static_cast<id_t>(gettid())) {
    errno = 0;
    int previous = getpriority(PRIO_PROCESS, FThread);
    if (errno != 0) return;
    FPrevious = previous;
    FRaised = setpriority(PRIO_PROCESS, FThread, -20) == 0;
  }
  ~TRaisedThreadPriority() {
    if (FRaised) setpriority(PRIO_PROCESS, FThread, FPrevious);
  }
  TRaisedThreadPriority(const TRaisedThreadPriority&) = delete;
  TRaisedThreadPriority& operator=(const TRaisedThreadPriority&) = delete;

 private:
  id_t FThread;
  int FPrevious = 0;
  bool FRaised = false;
};

}  // namespace

uint64_t TTscClock::ReadTSC() { return __rdtsc(); }

double TTscClock::MeasureCpuMHz(uint32_t milliseconds) {
  TRaisedThreadPriority raised;
  uint64_t ns0 = MonotonicNanoseconds();
  uint64_t tsc0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  uint64_t tsc1 = __rdtsc();
  uint64_t ns1 = MonotonicNanoseconds();
  uint64_t microseconds = (ns1 - ns0) / 1000u;
  if (microseconds == 0) return 0.0;
  return static_cast<double>(tsc1 - tsc0) / static_cast<double>(microseconds);
}

void TTscClock::WaitUntil(uint64_t tick) {
  while (static_cast<int64_t>(__rdtsc() - tick) < 0) _mm_pause();
}

void TTscClock::Poll(uint64_t) {}

}  // namespace strovex
