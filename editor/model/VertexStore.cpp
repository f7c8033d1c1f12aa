#include "editor/model/VertexStore.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace strovex {

namespace {

// Blocks grow with the polyline up to 2047 vertices and a slot naming it: 64 KiB, which the heap
// serves from its arena rather than with a mapping of its own.
constexpr std::size_t MinBlockVertices = 3;
constexpr std::size_t MaxBlockVertices = 2047;

}  // namespace

// The slot is one of an array of slots (its block) and a vertex is the live member of its slot, so the
// vertex's address is its slot's, and FSlot slots before it is the block's slot 0.
TGrPolyLine* TGrVertex::Owner() const {
  const TVertexSlot* slot = reinterpret_cast<const TVertexSlot*>(this);
  return (slot - FSlot)->Owner;
}

TGrVertex* TVertexStore::Insert(std::size_t index, double x, double y) {
  if (index > FOrder.size()) throw std::out_of_range("Vertex index out of bounds (" + std::to_string(index) + ")");
  if (FOrder.size() == FOrder.capacity()) Reserve(std::max<std::size_t>(4, FOrder.size() + FOrder.size() / 2));
  uint32_t place = 0;
  TVertexSlot* slot = TakeSlot(place);
  TGrVertex* vertex = ::new (static_cast<void*>(&slot->Vertex)) TGrVertex(place, x, y);
  FOrder.insert(FOrder.begin() + static_cast<std::ptrdiff_t>(index), vertex);  // within capacity: cannot fail
  return vertex;
}

TVertexSlot* TVertexStore::TakeSlot(uint32_t& place) {
  if (TVertexSlot* slot = FFree) {
    FFree = slot->Free.Next;
    place = slot->Free.Place;
    return slot;
  }
  if (FTailUsed == FTailSize) {
    const std::size_t hint = std::max(FSlotCount, FOrder.capacity() - std::min(FOrder.capacity(), FSlotCount));
    const std::size_t vertices = std::clamp(hint, MinBlockVertices, MaxBlockVertices);
    FBlocks.reserve(FBlocks.size() + 1);
    auto& block = FBlocks.emplace_back(new TVertexSlot[vertices + 1]);
    block[0].Owner = FOwner;
    FTailUsed = 1;
    FTailSize = static_cast<uint32_t>(vertices + 1);
    FSlotCount += vertices;
  }
  place = FTailUsed++;
  return &FBlocks.back()[place];
}

void TVertexStore::Free(TGrVertex* vertex) {
  const uint32_t place = vertex->FSlot;
  vertex->~TGrVertex();
  auto* slot = reinterpret_cast<TVertexSlot*>(vertex);
  slot->Free = {FFree, place};
  FFree = slot;
}

void TVertexStore::Erase(std::size_t index) {
  TGrVertex* vertex = FOrder.at(index);
  FOrder.erase(FOrder.begin() + static_cast<std::ptrdiff_t>(index));
  Free(vertex);
}

void TVertexStore::EraseFlagged(const std::vector<bool>& remove) {
  if (remove.size() != FOrder.size()) throw std::invalid_argument("DeleteVertices: one flag per vertex is needed");
  std::size_t kept = 0;
  for (std::size_t i = 0; i < FOrder.size(); ++i) {
    if (remove[i])
      Free(FOrder[i]);
    else
      FOrder[kept++] = FOrder[i];
  }
  FOrder.resize(kept);
}

void TVertexStore::Reverse() { std::reverse(FOrder.begin(), FOrder.end()); }

void TVertexStore::Reserve(std::size_t count) { FOrder.reserve(count); }

void TVertexStore::Clear() {
  for (TGrVertex* vertex : FOrder) vertex->~TGrVertex();
  FOrder = decltype(FOrder)();
  FBlocks = decltype(FBlocks)();
  FFree = nullptr;
  FTailUsed = FTailSize = 0;
  FSlotCount = 0;
}

}  // namespace strovex
