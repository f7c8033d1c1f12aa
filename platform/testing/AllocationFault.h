#pragma once
// Memory that runs out, for the tests of what a failed allocation leaves behind. A test program that
// links AllocationFault.cpp has its own global operator new and delete, which take their memory from
// malloc: while a TAllocationFault is alive, every request of at least its size (or only the nth of
// them) is refused with std::bad_alloc, as when a large piece of memory cannot be had while small ones
// still can. Only
// what the program allocates with new is refused; memory it maps itself is not. One fault is alive at a
// time: making a second one stops the program with a message.

#include <cstddef>

namespace strovex::test_support {

class TAllocationFault {
 public:
  explicit TAllocationFault(std::size_t refuseFrom);
  // Refuses only the nth request (1: the next one) of at least refuseFrom bytes, as when memory runs
  // out for a moment at one place; a sweep over n reaches every allocation of a piece of work.
  TAllocationFault(std::size_t refuseFrom, long nth);
  ~TAllocationFault();
  TAllocationFault(const TAllocationFault&) = delete;
  TAllocationFault& operator=(const TAllocationFault&) = delete;

  // The requests refused since this object was made.
  long Refused() const;
};

}  // namespace strovex::test_support
