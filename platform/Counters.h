#pragma once
#include <cstdint>

#if !defined(__x86_64__) && !defined(__i386__)
#error "The time-stamp counter read needs an x86 processor"
#endif
#include <x86intrin.h>

namespace strovex {

// Nanoseconds of a clock that never jumps and is not slewed by time adjustment; the performance
// counter of the timing code (frequency 10^9).
uint64_t MonotonicNanoseconds();

// The processor's time-stamp counter, read directly by the instruction (no fence: busy waits poll it).
inline uint64_t ReadTimeStampCounter() { return __rdtsc(); }

}  // namespace strovex
