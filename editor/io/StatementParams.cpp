#include "editor/io/StatementParams.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/MemoryPages.h"

namespace strovex {

static_assert(sizeof(TStatementParams) == 12 && TStatementParams::BlockSize * sizeof(int32_t) <= PooledBlockBytes);

namespace {

// The bytes of block b of a statement of count parameters: the last one holds the rest.
std::size_t BlockBytes(std::size_t b, std::size_t count) {
  return std::min(TStatementParams::BlockSize, count - (b << TStatementParams::BlockShift)) * sizeof(int32_t);
}

}  // namespace

TStatementParams::TStatementParams(std::size_t count) {
  if (count > UINT32_MAX) throw std::length_error("The statement has too many parameters");
  if (count > BlockSize) {
    const std::size_t blocks = (count + BlockSize - 1) >> BlockShift;
    SetHeap(std::make_unique<int32_t*[]>(blocks).release());  // all nullptr until made
  } else if (count > InlineCount) {
    SetHeap(new int32_t[count]);
  }
  FSize = static_cast<uint32_t>(count);
}

void TStatementParams::MakeBlockFor(std::size_t index) {
  if (FSize <= BlockSize) return;
  int32_t*& block = Heap<int32_t*>()[index >> BlockShift];
  if (!block) block = static_cast<int32_t*>(AllocateBlock(BlockBytes(index >> BlockShift, FSize)));
}

TStatementParams::TStatementParams(TStatementParams&& other) noexcept { *this = std::move(other); }

// The words are the values in place or the address of the heap storage: either way they move over,
// and other is left empty.
TStatementParams& TStatementParams::operator=(TStatementParams&& other) noexcept {
  if (this != &other) {
    Free();
    std::copy(other.FWords, other.FWords + InlineCount, FWords);
    FSize = std::exchange(other.FSize, 0);
    std::fill(other.FWords, other.FWords + InlineCount, 0);
  }
  return *this;
}

void TStatementParams::Free() {
  if (FSize > BlockSize) {
    int32_t** blocks = Heap<int32_t*>();
    for (std::size_t b = 0; b < BlockCount(); ++b) FreeBlock(blocks[b], BlockBytes(b, FSize));
    delete[] blocks;
  } else if (FSize > InlineCount) {
    delete[] Heap<int32_t>();
  }
  FSize = 0;
  std::fill(FWords, FWords + InlineCount, 0);
}

void TStatementParams::ReleaseBefore(std::size_t index) {
  if (FSize <= BlockSize) return;
  // Walks down from the last block wholly before index to the first one already given back, so that
  // releasing as the reading moves on costs one step a block.
  int32_t** blocks = Heap<int32_t*>();
  for (std::size_t b = std::min(index >> BlockShift, BlockCount()); b > 0 && blocks[b - 1]; --b) {
    FreeBlock(blocks[b - 1], BlockBytes(b - 1, FSize));
    blocks[b - 1] = nullptr;
  }
}

bool operator==(const TStatementParams& params, const std::vector<int32_t>& values) {
  return std::equal(params.begin(), params.end(), values.begin(), values.end());
}

}  // namespace strovex
