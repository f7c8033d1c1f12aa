#include "editor/model/VertexStore.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/MemoryPages.h"

namespace strovex {

namespace {

// A block's memory: its header and its slots. The largest blocks are blocks of MemoryPages.h.
static_assert(sizeof(TVertexBlockHeader) + (std::size_t{1} << TVertexStore::MaxShift) * sizeof(TVertexSlot) <= PooledBlockBytes);
std::size_t BlockBytes(std::size_t block, unsigned firstShift) {
  return sizeof(TVertexBlockHeader) + TVertexStore::BlockSlots(block, firstShift) * sizeof(TVertexSlot);
}

TVertexBlockHeader* HeaderOf(TVertexSlot* firstSlot) { return reinterpret_cast<TVertexBlockHeader*>(firstSlot) - 1; }

}  // namespace

// The slot is one of an array of slots (its block) and a vertex is the live member of its slot, so the
// vertex's address is its slot's; FSlot slots before it is the block's first slot, and the block's
// header lies just before that.
TGrPolyLine* TGrVertex::Owner() const {
  const TVertexSlot* slot = reinterpret_cast<const TVertexSlot*>(this);
  return (reinterpret_cast<const TVertexBlockHeader*>(slot - FSlot) - 1)->Owner;
}

std::size_t TVertexStore::BlockCount() const { return FSlots == 0 ? 0 : PlaceOf(FSlots - 1, FFirstShift).Block + 1; }

TGrVertex* TVertexStore::at(std::size_t index) const {
  if (index >= FSize) throw std::out_of_range("Vertex index out of bounds (" + std::to_string(index) + ")");
  return (*this)[index];
}

TGrVertex* TVertexStore::Insert(TGrPolyLine* owner, std::size_t index, double x, double y) {
  if (index > FSize) throw std::out_of_range("Vertex index out of bounds (" + std::to_string(index) + ")");
  if (FSize == UINT32_MAX) throw std::length_error("The polyline has too many vertices");
  if (!FOrder && (index != FSize || FReversed)) PathOrder();
  // Room in the path order first, so that nothing can fail once the slot is taken.
  if (FOrder && FOrder->Vertices.size() == FOrder->Vertices.capacity())
    FOrder->Vertices.reserve(std::max<std::size_t>(4, FSize + FSize / 2));
  uint32_t place = 0;
  TVertexSlot* slot = TakeSlot(owner, place);
  TGrVertex* vertex = ::new (static_cast<void*>(&slot->Vertex)) TGrVertex(place, x, y);
  if (FOrder) FOrder->Vertices.insert(FOrder->Vertices.begin() + static_cast<std::ptrdiff_t>(index), vertex);
  ++FSize;
  return vertex;
}

void TVertexStore::Append(TGrPolyLine* owner, std::span<const TRealPoint> points) {
  if (FOrder || FReversed) {
    for (const TRealPoint& point : points) Insert(owner, FSize, point.X, point.Y);
    return;
  }
  if (points.size() > UINT32_MAX - FSize) throw std::length_error("The polyline has too many vertices");
  Reserve(FSize + points.size());
  // Without a path order every slot handed out holds a vertex, in path order: the points fill the
  // rest of the last block, then new blocks of the geometry.
  std::size_t done = 0;
  while (done < points.size()) {
    const TSlotPlace next = PlaceOf(FSlots, FFirstShift);
    if (next.Offset == 0) AddBlock(owner, next.Block);
    TVertexSlot* block = next.Block == 0 ? FBlock : FTable[next.Block];
    const std::size_t count = std::min(points.size() - done, BlockSlots(next.Block, FFirstShift) - next.Offset);
    for (std::size_t i = 0; i < count; ++i) {
      const TRealPoint& point = points[done + i];
      ::new (static_cast<void*>(&block[next.Offset + i].Vertex)) TGrVertex(static_cast<uint32_t>(next.Offset + i), point.X, point.Y);
    }
    done += count;
    FSlots += static_cast<uint32_t>(count);
    FSize += static_cast<uint32_t>(count);
  }
}

TVertexSlot* TVertexStore::TakeSlot(TGrPolyLine* owner, uint32_t& place) {
  if (FOrder && FOrder->Free) {
    TVertexSlot* slot = FOrder->Free;
    FOrder->Free = slot->Free.Next;
    place = slot->Free.Place;
    return slot;
  }
  if (FSlots == UINT32_MAX) throw std::length_error("The polyline has too many vertices");
  const TSlotPlace next = PlaceOf(FSlots, FFirstShift);
  if (next.Offset == 0) AddBlock(owner, next.Block);
  place = static_cast<uint32_t>(next.Offset);
  ++FSlots;
  return &SlotAt(FSlots - 1);
}

void TVertexStore::AddBlock(TGrPolyLine* owner, std::size_t block) {
  // The table of blocks doubles when its count reaches a power of two; the only block needs none.
  // Everything is allocated before anything changes, so a failure leaves the store as it was.
  std::unique_ptr<TVertexSlot*[]> table;
  if (block >= 1 && std::has_single_bit(block)) table.reset(new TVertexSlot*[block * 2]);
  void* memory = AllocateBlock(BlockBytes(block, FFirstShift));
  auto* header = ::new (memory) TVertexBlockHeader{owner};
  auto* first = reinterpret_cast<TVertexSlot*>(header + 1);
  if (table) {
    if (block == 1) {
      table[0] = FBlock;
    } else {
      std::copy(FTable, FTable + block, table.get());
      delete[] FTable;
    }
    FTable = table.release();
  }
  if (block == 0)
    FBlock = first;
  else
    FTable[block] = first;
}

TVertexStore::TPathOrder& TVertexStore::PathOrder() {
  if (!FOrder) {
    auto order = std::make_unique<TPathOrder>();
    order->Vertices.reserve(FSize + FSize / 8 + 4);
    for (std::size_t i = 0; i < FSize; ++i) order->Vertices.push_back((*this)[i]);
    FOrder = std::move(order);
    FReversed = false;
  }
  return *FOrder;
}

void TVertexStore::Free(TGrVertex* vertex) {
  const uint32_t place = vertex->FSlot;
  vertex->~TGrVertex();
  auto* slot = reinterpret_cast<TVertexSlot*>(vertex);
  slot->Free = {FOrder->Free, place};
  FOrder->Free = slot;
}

void TVertexStore::Erase(std::size_t index) {
  TGrVertex* vertex = at(index);
  std::vector<TGrVertex*>& vertices = PathOrder().Vertices;
  vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(index));
  Free(vertex);
  --FSize;
}

void TVertexStore::EraseFlagged(const std::vector<bool>& remove) {
  if (remove.size() != FSize) throw std::invalid_argument("DeleteVertices: one flag per vertex is needed");
  if (std::find(remove.begin(), remove.end(), true) == remove.end()) return;
  std::vector<TGrVertex*>& vertices = PathOrder().Vertices;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (remove[i])
      Free(vertices[i]);
    else
      vertices[kept++] = vertices[i];
  }
  vertices.resize(kept);
  FSize = static_cast<uint32_t>(kept);
}

void TVertexStore::Reverse() {
  if (FOrder)
    std::reverse(FOrder->Vertices.begin(), FOrder->Vertices.end());
  else
    FReversed = !FReversed;
}

void TVertexStore::Reserve(std::size_t count) {
  if (FOrder)
    FOrder->Vertices.reserve(count);
  else if (FSlots == 0 && count > 2)
    FFirstShift = static_cast<uint8_t>(std::min<std::size_t>(std::bit_width(count - 1), MaxShift));
}

bool TVertexStore::SamePlaces(const TVertexStore& other) const {
  if (FSize != other.FSize || FOrder || other.FOrder || FReversed != other.FReversed || FFirstShift != other.FFirstShift) return false;
  // Without a path order every slot handed out holds a vertex, and the same slot holds the same place
  // of the path in both.
  const std::size_t blocks = BlockCount();
  for (std::size_t block = 0; block < blocks; ++block) {
    const TVertexSlot* mine = Block(block);
    const TVertexSlot* theirs = other.Block(block);
    const std::size_t count = BlockFill(block, blocks);
    bool same = true;
    for (std::size_t i = 0; i < count; ++i) {
      const TGrVertex& a = mine[i].Vertex;
      const TGrVertex& b = theirs[i].Vertex;
      same &= (a.X == b.X) & (a.Y == b.Y) & (a.PenDown == b.PenDown);
    }
    if (!same) return false;
  }
  return true;
}

void TVertexStore::Clear() {
  ForEach([](TGrVertex& vertex) { vertex.~TGrVertex(); });
  const std::size_t blocks = BlockCount();
  for (std::size_t block = 0; block < blocks; ++block) FreeBlock(HeaderOf(Block(block)), BlockBytes(block, FFirstShift));
  if (blocks > 1) delete[] FTable;
  FBlock = nullptr;
  FOrder.reset();
  FSize = FSlots = 0;
  FFirstShift = 1;
  FReversed = false;
}

}  // namespace strovex
