#include "platform/testing/AllocationFault.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace strovex::test_support {
namespace {

constexpr std::size_t Never = static_cast<std::size_t>(-1);
std::atomic<std::size_t> RefuseFrom{Never};
std::atomic<long> RefusedCount{0};
// Refuse only the request of this number (counted from 1 among those of at least RefuseFrom bytes); 0: all.
std::atomic<long> OnlyNth{0};
std::atomic<long> Counted{0};

}  // namespace

TAllocationFault::TAllocationFault(std::size_t refuseFrom) {
  if (RefuseFrom != Never) {
    std::fputs("AllocationFault: a TAllocationFault was made while another one is alive\n", stderr);
    std::abort();
  }
  RefusedCount = 0;
  OnlyNth = 0;
  Counted = 0;
  RefuseFrom = refuseFrom;
}

TAllocationFault::TAllocationFault(std::size_t refuseFrom, long nth) : TAllocationFault(Never) {
  OnlyNth = nth;
  RefuseFrom = refuseFrom;
}

TAllocationFault::~TAllocationFault() {
  RefuseFrom = Never;
  OnlyNth = 0;
}

long TAllocationFault::Refused() const { return RefusedCount; }

}  // namespace strovex::test_support

namespace {

void* Allocate(std::size_t size) {
  using namespace strovex::test_support;
  if (size >= RefuseFrom.load(std::memory_order_relaxed)) {
    const long nth = OnlyNth.load(std::memory_order_relaxed);
    if (nth == 0 || ++Counted == nth) {
      ++RefusedCount;
      throw std::bad_alloc();
    }
  }
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Every form of new and delete that does not take an alignment, so that all of them meet here and in
// malloc and free, whatever the sanitizers of the build replace.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
