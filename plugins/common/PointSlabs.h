#pragma once
// The point arrays of short items, cut one after another from blocks of 64 KiB (page buffers of
// platform/MemoryPages.h, whose pages are taken in one call rather than one fault at a time). A drawing
// of millions of short items then costs no heap call for each. A block goes back to the heap once every
// array cut from it is freed and no more are cut from it: the host gives items back in the order they
// were made, so the blocks go back while it copies them, and serve its own allocations.
// Arrays are cut and freed on one thread at a time.

#include <cstdint>

#include "plugins/common/PlugInInterface.h"

namespace strovex {

// Whether an array of that many points is cut from a block. Never in the address sanitizer's build (the
// one whose page buffers are not mapped, PageBuffersMapped), which then watches each array by itself.
bool CutFromSlab(uint32_t count);

struct TPointSlab;

// Cuts arrays from one block at a time.
class TPointSlabs {
 public:
  TPointSlabs() = default;
  // The block being cut goes back once its arrays are freed.
  ~TPointSlabs();
  TPointSlabs(const TPointSlabs&) = delete;
  TPointSlabs& operator=(const TPointSlabs&) = delete;

  // Room for count points, not cleared; CutFromSlab(count) must hold.
  PlugInPoint* Cut(uint32_t count);

 private:
  TPointSlab* FSlab = nullptr;
};

// Frees an array that Cut gave.
void FreeSlabPoints(PlugInPoint* points) noexcept;

}  // namespace strovex
