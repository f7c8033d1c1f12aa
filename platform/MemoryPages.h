#pragma once
// Fresh memory and the kernel: on some virtual machines a page that is touched for the first time
// costs far more than the work done in it. Asking for many pages at once costs less than taking them
// one fault at a time, and a 2 MiB page (a transparent huge page, where the kernel offers them) costs
// about what one 4 KiB page does: the large buffers of a big drawing are taken in such pages.

#include <cstddef>
#include <memory>

namespace strovex {

// Asks the kernel for the whole pages of a large piece of memory just allocated, in one call rather
// than one fault per page as it is filled. Only a hint: kernels without it leave the faults as they
// were, and small pieces are left alone.
void PopulatePages(void* bytes, std::size_t size);

// Frees a TPageBuffer: from the heap when it was small, else its mapping.
struct TPageBufferFree {
  std::size_t MappedBytes = 0;  // 0: the buffer came from the heap
  void operator()(char* bytes) const noexcept;
};

// When the pages of a large buffer are asked for: all at once when it is made, or each when it is first
// written (for a buffer that long work fills a part at a time, handing control to the event loop in
// between: fresh memory can be so slow in coming that asking for hundreds of megabytes in one call
// would hold the program for seconds).
enum class TPageRequest { AtOnce, AsWritten };

// A buffer of bytes that is not cleared first. A large one is mapped in 2 MiB pages, asked for as the
// request says (PopulatePages), its tail beyond the last whole one in small pages; a small one comes
// from the heap.
using TPageBuffer = std::unique_ptr<char[], TPageBufferFree>;
TPageBuffer AllocatePageBuffer(std::size_t size, TPageRequest pages = TPageRequest::AtOnce);
// Whether large buffers are mappings of their own, whose pages can go back to the system one by one;
// false in a build with the address sanitizer, where they come from the heap it watches.
bool PageBuffersMapped();
// The deleter of the buffer AllocatePageBuffer gives for size bytes: for a buffer kept by its address
// and size alone.
TPageBufferFree PageBufferFreeFor(std::size_t size);
// The whole 2 MiB pages among the first `used` bytes of a mapped buffer of size bytes go back to the
// system while the rest stays: their bytes are lost (they read as 0 if touched again). Nothing for a
// buffer from the heap.
void ReleaseLeadingPages(char* bytes, std::size_t size, std::size_t used) noexcept;

// Memory for the blocks of about 64 KiB that the largest structures of a drawing are made of (the
// parsed statements of a plotter file, a long polyline's vertices). Blocks of more than half of
// PooledBlockBytes and at most PooledBlockBytes are cut from 2 MiB regions taken in huge pages, and
// a freed block is handed out again before a new region is taken, so that the memory a drawing gives
// back while it is built serves what it builds next. A region whose blocks are all free goes back to
// the system (one is kept for the next block). Other sizes come from the heap. Thread-safe.
inline constexpr std::size_t PooledBlockBytes = 64 * 1024 + 64;
void* AllocateBlock(std::size_t bytes);
// bytes must be the size the block was allocated with.
void FreeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace strovex
