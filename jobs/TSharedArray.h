#pragma once
// A fixed-size array whose copies share one storage: writing an item through any copy changes it
// for all of them, while assigning a new array to one copy leaves the others on the old storage.
// Command records hand their parameters and pulses around this way.

#include <cstddef>
#include <memory>
#include <span>

namespace strovex {

template <class T>
class TSharedArray {
 public:
  TSharedArray() = default;
  // A new zero-filled array of count items.
  explicit TSharedArray(std::size_t count)
      : FItems(count ? std::make_shared<T[]>(count) : nullptr), FCount(count) {}

  std::size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T* data() const { return FItems.get(); }
  T& operator[](std::size_t index) const { return FItems[index]; }
  T* begin() const { return data(); }
  T* end() const { return data() + FCount; }
  std::span<T> span() const { return {data(), FCount}; }
  // True when both name the same storage.
  bool shares(const TSharedArray& other) const { return FItems == other.FItems; }

 private:
  std::shared_ptr<T[]> FItems;
  std::size_t FCount = 0;
};

}  // namespace strovex
