#pragma once
// Memory a program has freed goes back to the system.

namespace strovex {

// glibc's allocator keeps freed memory for later allocations: after a drawing of millions of small
// objects is freed, the process would keep its size until it ends. This hands every whole free page
// back to the system (malloc_trim); it takes a few milliseconds for a large heap.
void ReturnFreedMemory();

}  // namespace strovex
