#include "editor/io/PlotRecords.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/MemoryPages.h"

namespace strovex {

TPlotRecords& TPlotRecords::operator=(TPlotRecords&& other) noexcept {
  if (this != &other) {
    clear();
    FChunks = std::move(other.FChunks);
    FBegin = std::exchange(other.FBegin, 0);
    FEnd = std::exchange(other.FEnd, 0);
    other.FChunks.clear();
  }
  return *this;
}

TglRec& TPlotRecords::emplace_back() {
  static_assert(ChunkBytes <= PooledBlockBytes);
  if ((FEnd & (ChunkSize - 1)) == 0) {
    // Room for the chunk's pointer first, so that the chunk is not lost when the list cannot grow; the
    // room doubles, so that the pointers are copied a few times in all rather than at every chunk.
    if (FChunks.size() == FChunks.capacity()) FChunks.reserve(std::max<std::size_t>(16, 2 * FChunks.size()));
    auto* chunk = static_cast<TglRec*>(AllocateBlock(ChunkBytes));
    FChunks.push_back(chunk);
  }
  TglRec* record = ::new (static_cast<void*>(&At(FEnd))) TglRec();
  ++FEnd;
  return *record;
}

void TPlotRecords::pop_front() {
  At(FBegin).~TglRec();
  ++FBegin;
  // A chunk goes once its last record was taken; one that the queue merely emptied still takes more.
  if ((FBegin & (ChunkSize - 1)) == 0) {
    TglRec*& chunk = FChunks[(FBegin >> ChunkShift) - 1];
    FreeBlock(chunk, ChunkBytes);
    chunk = nullptr;
  }
}

void TPlotRecords::clear() {
  for (std::size_t position = FBegin; position < FEnd; ++position) At(position).~TglRec();
  for (TglRec* chunk : FChunks) FreeBlock(chunk, ChunkBytes);
  FChunks = std::vector<TglRec*>();
  FBegin = FEnd = 0;
}

}  // namespace strovex
