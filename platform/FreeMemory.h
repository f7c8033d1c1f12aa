#pragma once
// Memory a program has freed goes back to the system.

namespace strovex {

// glibc's allocator keeps freed memory for later allocations: after a drawing of millions of small
// objects is freed, the process would keep its size until it ends. This hands every whole free page
// back to the system (malloc_trim); it takes a few milliseconds for a large heap.
void ReturnFreedMemory();

// Blocks of a megabyte and more get mappings of their own, so that freeing one gives its memory back at
// once, whichever thread allocated it. Left to itself, the allocator raises that threshold each time
// such a block is freed and then keeps later ones in the arena of the thread that made them: the
// pictures and listings of a view's stroke thread stayed resident after each stroke, a tenth of a huge
// drawing's memory while it was scrolled. Called once, at the start of a program.
void MapLargeBlocksAlone();

}  // namespace strovex
