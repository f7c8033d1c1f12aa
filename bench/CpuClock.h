#pragma once
// Processor time for the benchmarks: on a shared machine it varies less than the wall clock.

#include <time.h>

namespace strovex::bench {

// Processor time in seconds on a clock of clock_gettime: CLOCK_THREAD_CPUTIME_ID for this thread's,
// CLOCK_PROCESS_CPUTIME_ID for the whole process's.
inline double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace strovex::bench
