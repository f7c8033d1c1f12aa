#include "platform/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

namespace strovex {

namespace {

constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// The address sanitizer watches only the heap: in a sanitizer build every buffer and block comes
// from there, so that an access beyond one is still caught. gcc tells of the sanitizer by a macro,
// clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define STROVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STROVEX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(STROVEX_ADDRESS_SANITIZER)
constexpr bool UseMappings = false;
#else
constexpr bool UseMappings = true;
#endif

// Below one huge page a mapping would save little: such buffers come from the heap.
bool Mapped(std::size_t size) { return UseMappings && size >= HugePageBytes; }

std::size_t PageBytes() {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

// A mapping of size bytes (whole pages) that starts on a 2 MiB boundary, in huge pages where the kernel
// has them, its pages asked for as the request says; nullptr when the system has no memory for it.
void* MapHugePages(std::size_t size, TPageRequest pages = TPageRequest::AtOnce) {
  // Mapped with one huge page to spare, then trimmed to the boundary at both ends.
  void* mapped = ::mmap(nullptr, size + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + size + HugePageBytes;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  auto* bytes = reinterpret_cast<void*>(aligned);
  ::madvise(bytes, size, MADV_HUGEPAGE);
  if (pages == TPageRequest::AtOnce) ::madvise(bytes, size, MADV_POPULATE_WRITE);
  return bytes;
}

// A region of the block pool: a header, then RegionBlocks blocks; it lies on a 2 MiB boundary, so a
// block finds its region by rounding its address down.
struct TRegion {
  TRegion* Previous;  // in the list of regions that have a block to hand out
  TRegion* Next;
  void* Free;         // freed blocks, each holding the address of the next one
  uint32_t Used;      // blocks handed out
  uint32_t Touched;   // blocks handed out at least once; those after them were never used
};

constexpr std::size_t HeaderBytes = 64;
constexpr std::size_t RegionBlocks = (HugePageBytes - HeaderBytes) / PooledBlockBytes;
static_assert(sizeof(TRegion) <= HeaderBytes && PooledBlockBytes % 64 == 0 && RegionBlocks >= 16);

class TBlockPool {
 public:
  void* Allocate() {
    std::lock_guard lock(FLock);
    if (!FAvailable) {
      void* mapped = MapHugePages(HugePageBytes);
      if (!mapped) throw std::bad_alloc();
      auto* region = ::new (mapped) TRegion{nullptr, nullptr, nullptr, 0, 0};
      Link(region);
      ++FEmpty;
    }
    TRegion* region = FAvailable;
    if (region->Used == 0) --FEmpty;
    void* block;
    if (region->Free) {
      block = region->Free;
      region->Free = *static_cast<void**>(block);
    } else {
      block = reinterpret_cast<char*>(region) + HeaderBytes + region->Touched * PooledBlockBytes;
      ++region->Touched;
    }
    if (++region->Used == RegionBlocks) Unlink(region);
    return block;
  }

  void Free(void* block) noexcept {
    std::lock_guard lock(FLock);
    auto* region = reinterpret_cast<TRegion*>(reinterpret_cast<std::uintptr_t>(block) & ~(HugePageBytes - 1));
    *static_cast<void**>(block) = region->Free;
    region->Free = block;
    if (region->Used-- == RegionBlocks) Link(region);
    if (region->Used > 0) return;
    // One empty region is kept, so that a block freed and taken again in turn does not map and unmap
    // a region each time.
    if (FEmpty == 0) {
      ++FEmpty;
      return;
    }
    Unlink(region);
    ::munmap(region, HugePageBytes);
  }

 private:
  void Link(TRegion* region) {
    region->Previous = nullptr;
    region->Next = FAvailable;
    if (FAvailable) FAvailable->Previous = region;
    FAvailable = region;
  }
  void Unlink(TRegion* region) {
    if (region->Previous)
      region->Previous->Next = region->Next;
    else
      FAvailable = region->Next;
    if (region->Next) region->Next->Previous = region->Previous;
  }

  std::mutex FLock;
  TRegion* FAvailable = nullptr;  // the regions with a free or never used block
  std::size_t FEmpty = 0;         // regions of FAvailable with no block handed out
};

// Never destroyed: blocks may be freed by other static objects' destructors at exit.
TBlockPool& Pool() {
  static TBlockPool& pool = *new TBlockPool;
  return pool;
}

bool Pooled(std::size_t bytes) { return UseMappings && bytes > PooledBlockBytes / 2 && bytes <= PooledBlockBytes; }

}  // namespace

void PopulatePages(void* bytes, std::size_t size) {
  constexpr std::size_t Large = std::size_t{64} * 1024;
  if (size < Large) return;
  const auto page = static_cast<std::uintptr_t>(PageBytes());
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

void TPageBufferFree::operator()(char* bytes) const noexcept {
  if (MappedBytes)
    ::munmap(bytes, MappedBytes);
  else
    delete[] bytes;
}

bool PageBuffersMapped() { return UseMappings; }

TPageBufferFree PageBufferFreeFor(std::size_t size) {
  if (!Mapped(size)) return {};
  return {(size + PageBytes() - 1) & ~(PageBytes() - 1)};
}

TPageBuffer AllocatePageBuffer(std::size_t size, TPageRequest pages) {
  if (!Mapped(size)) {
    TPageBuffer buffer(new char[size]);
    if (pages == TPageRequest::AtOnce) PopulatePages(buffer.get(), size);
    return buffer;
  }
  if (size > SIZE_MAX / 2) throw std::bad_alloc();
  const TPageBufferFree free = PageBufferFreeFor(size);
  void* bytes = MapHugePages(free.MappedBytes, pages);
  if (!bytes) throw std::bad_alloc();
  return TPageBuffer(static_cast<char*>(bytes), free);
}

void ReleaseLeadingPages(char* bytes, std::size_t size, std::size_t used) noexcept {
  if (!bytes || !Mapped(size)) return;
  // A mapped buffer starts on a 2 MiB boundary.
  const std::size_t whole = std::min(used, size) & ~(HugePageBytes - 1);
  if (whole > 0) ::madvise(bytes, whole, MADV_DONTNEED);
}

void* AllocateBlock(std::size_t bytes) { return Pooled(bytes) ? Pool().Allocate() : ::operator new(bytes); }

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (Pooled(bytes))
    Pool().Free(block);
  else
    ::operator delete(block);
}

}  // namespace strovex
