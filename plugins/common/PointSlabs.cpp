#include "plugins/common/PointSlabs.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/MemoryPages.h"

namespace strovex {

// A block starts with its header; each array cut from it follows the address of that header, by which
// it is freed.
struct TPointSlab {
  uint32_t Holders;  // arrays not yet freed, and 1 while arrays are still cut from the block
  uint32_t Used;     // bytes of the block taken, the header's included
};

namespace {

// Blocks of the size whose pages a page buffer takes at once, from the heap: once given back they serve
// the editor's copy of the drawing.
constexpr std::size_t SlabBytes = std::size_t{64} << 10;
constexpr std::size_t HeaderBytes = 16;
constexpr std::size_t LinkBytes = sizeof(TPointSlab*);
static_assert(sizeof(TPointSlab) <= HeaderBytes && LinkBytes % alignof(PlugInPoint) == 0);
// Arrays of at most an eighth of a block: the end of a block that the next array does not fit wastes
// little.
constexpr std::size_t LargestCut = SlabBytes / 8;

std::size_t CutBytes(uint32_t count) { return LinkBytes + std::size_t{count} * sizeof(PlugInPoint); }

void Release(TPointSlab* slab) noexcept {
  if (--slab->Holders == 0) PageBufferFreeFor(SlabBytes)(reinterpret_cast<char*>(slab));
}

}  // namespace

bool CutFromSlab(uint32_t count) { return PageBuffersMapped() && count > 0 && CutBytes(count) <= LargestCut; }

TPointSlabs::~TPointSlabs() {
  if (FSlab) Release(FSlab);
}

PlugInPoint* TPointSlabs::Cut(uint32_t count) {
  const std::size_t bytes = CutBytes(count);
  if (!FSlab || SlabBytes - FSlab->Used < bytes) {
    auto* slab = ::new (AllocatePageBuffer(SlabBytes).release()) TPointSlab{1, HeaderBytes};
    if (FSlab) Release(FSlab);
    FSlab = slab;
  }
  char* at = reinterpret_cast<char*>(FSlab) + FSlab->Used;
  FSlab->Used += static_cast<uint32_t>(bytes);
  ++FSlab->Holders;
  std::memcpy(at, &FSlab, LinkBytes);
  return reinterpret_cast<PlugInPoint*>(at + LinkBytes);
}

void FreeSlabPoints(PlugInPoint* points) noexcept {
  TPointSlab* slab = nullptr;
  std::memcpy(&slab, reinterpret_cast<char*>(points) - LinkBytes, LinkBytes);
  Release(slab);
}

}  // namespace strovex
