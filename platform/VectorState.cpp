/*
 * Clears the AVX upper register halves on x86-64 processors that have AVX; on others the call does
 * nothing.
 */
#include "platform/VectorState.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace strovex {

namespace {

#if defined(__x86_64__)
__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }
#endif

}  // namespace

void LeaveWideVectorState() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx")) ClearUpperHalves();
#endif
}

}  // namespace strovex
