#include "platform/FreeMemory.h"

#include <malloc.h>

namespace strovex {

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace strovex
