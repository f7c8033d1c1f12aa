/*
 * Both calls are thin wrappers over glibc's malloc_trim and mallopt.
 */
#include "platform/FreeMemory.h"

#include <malloc.h>

namespace strovex {

void ReturnFreedMemory() { malloc_trim(0); }

void MapLargeBlocksAlone() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

}  // namespace strovex
