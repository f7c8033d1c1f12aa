#pragma once
// A vector of plain numbers that holds its first few items in place and goes to the heap only when it
// grows beyond them: the short lists that a drawing keeps by the million (the values of a manual
// command, the parameters of a plotter statement) cost no allocation each. It reads and writes like a
// std::vector and compares equal to one with the same items.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace strovex {

template <class T, uint32_t InlineCount>
class TInlineVector {
  static_assert(std::is_trivially_copyable_v<T> && InlineCount > 0);

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  TInlineVector() : FInline{} {}
  TInlineVector(std::initializer_list<T> values) : TInlineVector() { assign(values.begin(), values.end()); }
  template <std::input_iterator Iterator>
  TInlineVector(Iterator first, Iterator last) : TInlineVector() {
    assign(first, last);
  }
  TInlineVector(const std::vector<T>& values) : TInlineVector() {  // NOLINT(google-explicit-constructor)
    assign(values.begin(), values.end());
  }
  TInlineVector(const TInlineVector& other) : TInlineVector() { assign(other.begin(), other.end()); }
  TInlineVector(TInlineVector&& other) noexcept : TInlineVector() { Take(other); }
  TInlineVector& operator=(const TInlineVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  TInlineVector& operator=(TInlineVector&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  TInlineVector& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }
  ~TInlineVector() { Free(); }

  operator std::vector<T>() const { return {begin(), end()}; }  // NOLINT(google-explicit-constructor)

  template <std::input_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    clear();
    if constexpr (std::forward_iterator<Iterator>) reserve(static_cast<size_type>(std::distance(first, last)));
    for (; first != last; ++first) push_back(*first);
  }
  void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

  size_type size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T* data() { return OnHeap() ? FHeap : FInline; }
  const T* data() const { return OnHeap() ? FHeap : FInline; }
  iterator begin() { return data(); }
  iterator end() { return data() + FSize; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + FSize; }
  T& operator[](size_type index) { return data()[index]; }
  const T& operator[](size_type index) const { return data()[index]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[FSize - 1]; }
  const T& back() const { return data()[FSize - 1]; }

  void push_back(T value) {
    if (FSize == FCapacity) Grow(std::size_t{FCapacity} * 2);
    data()[FSize++] = value;
  }
  void resize(size_type count, T value = T()) {
    if (count > FCapacity) Grow(count);
    std::fill(data() + std::min<size_type>(count, FSize), data() + count, value);
    FSize = static_cast<uint32_t>(count);
  }
  void clear() { FSize = 0; }
  void reserve(size_type capacity) {
    if (capacity > FCapacity) Grow(capacity);
  }

  friend bool operator==(const TInlineVector& a, const TInlineVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const TInlineVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const { return FCapacity > InlineCount; }
  void Grow(size_type capacity) {
    if (capacity > UINT32_MAX) throw std::length_error("The list is too long");
    auto* heap = new T[capacity];
    std::copy(begin(), end(), heap);
    Free();
    FHeap = heap;
    FCapacity = static_cast<uint32_t>(capacity);
  }
  // Back to the values in place (the assignment makes them the union's live member).
  void Free() {
    if (!OnHeap()) return;
    delete[] FHeap;
    FInline[0] = T();
    FCapacity = InlineCount;
  }
  // Takes other's values and leaves it empty; this holds nothing on the heap.
  void Take(TInlineVector& other) {
    if (other.OnHeap()) {
      FHeap = other.FHeap;
      FCapacity = other.FCapacity;
      other.FInline[0] = T();
      other.FCapacity = InlineCount;
    } else {
      for (uint32_t i = 0; i < other.FSize; ++i) FInline[i] = other.FInline[i];
    }
    FSize = std::exchange(other.FSize, 0);
  }

  union {
    T FInline[InlineCount];
    T* FHeap;  // once there are more values than fit in place
  };
  uint32_t FSize = 0;
  uint32_t FCapacity = InlineCount;
};

}  // namespace strovex
