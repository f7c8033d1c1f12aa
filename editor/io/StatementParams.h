#pragma once
// The integer parameters of one plotter statement. A file holds millions of statements, most of them
// one point: up to two parameters are held in place. More go to the heap, and a statement longer than
// one block (a whole drawing in one PD statement) is held in blocks that the drawing's builder gives
// back as it passes them, so that the statement and the drawing made from it are never in memory
// whole at the same time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace strovex {

class TStatementParams {
 public:
  static constexpr unsigned BlockShift = 14;  // 64 KiB of parameters a block
  static constexpr std::size_t BlockSize = std::size_t{1} << BlockShift;

  TStatementParams() = default;
  // Room for count parameters, to be filled by the parser in order. A statement longer than a block
  // gets each block when MakeBlockFor is called for its first parameter, so that the memory of a huge
  // statement is first written a piece at a time, between the parser's looks at the clock.
  explicit TStatementParams(std::size_t count);
  void MakeBlockFor(std::size_t index);
  TStatementParams(TStatementParams&& other) noexcept;
  TStatementParams& operator=(TStatementParams&& other) noexcept;
  TStatementParams(const TStatementParams&) = delete;
  TStatementParams& operator=(const TStatementParams&) = delete;
  ~TStatementParams() { Free(); }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int32_t;

    const_iterator() = default;
    const_iterator(const TStatementParams* params, std::size_t index) : FParams(params), FIndex(index) {}
    int32_t operator*() const { return (*FParams)[FIndex]; }
    const_iterator& operator++() { return ++FIndex, *this; }
    const_iterator operator++(int) { return {FParams, FIndex++}; }
    friend bool operator==(const_iterator a, const_iterator b) { return a.FIndex == b.FIndex; }

   private:
    const TStatementParams* FParams = nullptr;
    std::size_t FIndex = 0;
  };
  using iterator = const_iterator;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  // An index of the values in place is 0 or 1; masking it says so to the compiler's bounds check.
  int32_t& operator[](std::size_t index) {
    if (FSize <= InlineCount) return FWords[index & 1];
    return FSize <= BlockSize ? Heap<int32_t>()[index] : Heap<int32_t*>()[index >> BlockShift][index & (BlockSize - 1)];
  }
  int32_t operator[](std::size_t index) const {
    if (FSize <= InlineCount) return FWords[index & 1];
    return FSize <= BlockSize ? Heap<int32_t>()[index] : Heap<int32_t*>()[index >> BlockShift][index & (BlockSize - 1)];
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }

  // Gives back the blocks that hold only parameters before index; they are not read again.
  void ReleaseBefore(std::size_t index);

  friend bool operator==(const TStatementParams& params, const std::vector<int32_t>& values);

 private:
  static constexpr std::size_t InlineCount = 2;  // the masks in operator[] rely on it
  std::size_t BlockCount() const { return (FSize + BlockSize - 1) >> BlockShift; }
  // The heap storage (values, or the table of blocks), whose address is kept in FWords.
  template <class T>
  T* Heap() const {
    T* address;
    std::memcpy(&address, FWords, sizeof address);
    return address;
  }
  void SetHeap(const void* address) { std::memcpy(FWords, &address, sizeof address); }
  void Free();

  // The values in place, or the address of the heap storage: four-byte words, so that a record of
  // the reader packs into two words.
  int32_t FWords[InlineCount] = {};
  uint32_t FSize = 0;
};

}  // namespace strovex
