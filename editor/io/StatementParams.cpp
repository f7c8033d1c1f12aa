#include "editor/io/StatementParams.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace strovex {

TStatementParams::TStatementParams(std::size_t count) : FInline{} {
  if (count > UINT32_MAX) throw std::length_error("The statement has too many parameters");
  if (count > BlockSize) {
    const std::size_t blocks = (count + BlockSize - 1) >> BlockShift;
    auto table = std::make_unique<int32_t*[]>(blocks);  // all nullptr: a failure below frees what was made
    try {
      for (std::size_t b = 0; b < blocks; ++b) table[b] = new int32_t[std::min(BlockSize, count - (b << BlockShift))];
    } catch (...) {
      for (std::size_t b = 0; b < blocks; ++b) delete[] table[b];
      throw;
    }
    FBlocks = table.release();
  } else if (count > InlineCount) {
    FHeap = new int32_t[count];
  }
  FSize = static_cast<uint32_t>(count);
}

TStatementParams::TStatementParams(TStatementParams&& other) noexcept : FInline{} {
  *this = std::move(other);
}

TStatementParams& TStatementParams::operator=(TStatementParams&& other) noexcept {
  if (this != &other) {
    Free();
    // The values in place are copied, the heap storage moves over; other is left empty.
    if (other.FSize > BlockSize)
      FBlocks = other.FBlocks;
    else if (other.FSize > InlineCount)
      FHeap = other.FHeap;
    else
      std::copy(other.FInline, other.FInline + InlineCount, FInline);
    FSize = std::exchange(other.FSize, 0);
    other.FInline[0] = other.FInline[1] = 0;
  }
  return *this;
}

void TStatementParams::Free() {
  if (FSize > BlockSize) {
    for (std::size_t b = 0; b < BlockCount(); ++b) delete[] FBlocks[b];
    delete[] FBlocks;
  } else if (FSize > InlineCount) {
    delete[] FHeap;
  }
  FSize = 0;
  FInline[0] = FInline[1] = 0;
}

void TStatementParams::ReleaseBefore(std::size_t index) {
  if (FSize <= BlockSize) return;
  // Walks down from the last block wholly before index to the first one already given back, so that
  // releasing as the reading moves on costs one step a block.
  for (std::size_t b = std::min(index >> BlockShift, BlockCount()); b > 0 && FBlocks[b - 1]; --b) {
    delete[] FBlocks[b - 1];
    FBlocks[b - 1] = nullptr;
  }
}

bool operator==(const TStatementParams& params, const std::vector<int32_t>& values) {
  return std::equal(params.begin(), params.end(), values.begin(), values.end());
}

}  // namespace strovex
