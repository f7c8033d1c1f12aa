/*
 * Reads the raw monotonic clock and folds its seconds and nanoseconds into one count.
 */
#include "platform/Counters.h"

#include <ctime>

namespace strovex {

uint64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace strovex
