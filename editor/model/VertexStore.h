#pragma once
// The vertices of one polyline. A drawing can hold millions of vertices, so they are not one heap
// object each: they live in blocks of slots that the polyline owns, and a vector of pointers keeps
// their path order. A vertex never moves, so every TGrVertex* stays valid for the vertex's life
// while vertices are inserted, deleted or reversed around it. Slots of deleted vertices are reused;
// the blocks are freed when the polyline is cleared or freed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/model/GrVertex.h"

namespace strovex {

union TVertexSlot;

// A slot whose vertex was deleted, in the list of free slots.
struct TFreeVertexSlot {
  TVertexSlot* Next;
  uint32_t Place;  // its place in its block
};

// One slot of a block: slot 0 names the block's polyline, every other one holds a vertex or is free.
// A vertex finds its polyline from its own slot and its place in the block (TGrVertex::Owner).
union TVertexSlot {
  TVertexSlot() {}   // NOLINT(modernize-use-equals-default): a union with a vertex needs its own
  ~TVertexSlot() {}  // NOLINT(modernize-use-equals-default): the store ends each vertex's life itself

  TGrPolyLine* Owner;    // slot 0
  TGrVertex Vertex;      // a vertex
  TFreeVertexSlot Free;  // a free slot
};

// Four words a vertex: X, Y, its manual commands (one word, HandCommand.h), PenDown and its place.
static_assert(sizeof(TVertexSlot) == sizeof(TGrVertex) && sizeof(TGrVertex) == 32);

class TVertexStore {
 public:
  explicit TVertexStore(TGrPolyLine* owner) : FOwner(owner) {}
  ~TVertexStore() { Clear(); }
  TVertexStore(const TVertexStore&) = delete;
  TVertexStore& operator=(const TVertexStore&) = delete;

  std::size_t size() const { return FOrder.size(); }
  bool empty() const { return FOrder.empty(); }
  TGrVertex* operator[](std::size_t index) const { return FOrder[index]; }
  TGrVertex* at(std::size_t index) const { return FOrder.at(index); }
  TGrVertex* front() const { return FOrder.front(); }
  TGrVertex* back() const { return FOrder.back(); }
  auto begin() const { return FOrder.begin(); }
  auto end() const { return FOrder.end(); }
  auto rbegin() const { return FOrder.rbegin(); }
  auto rend() const { return FOrder.rend(); }

  // A new vertex (PenDown, no commands) at index in the path order; size() appends.
  TGrVertex* Insert(std::size_t index, double x, double y);
  // Frees the vertex at index.
  void Erase(std::size_t index);
  // Frees the vertices whose flag is set (one flag per vertex), keeping the order of the rest.
  void EraseFlagged(const std::vector<bool>& remove);
  void Reverse();
  // Makes room in the path order for count vertices in all; the next block is sized to it.
  void Reserve(std::size_t count);
  // Frees every vertex and all storage.
  void Clear();

 private:
  TVertexSlot* TakeSlot(uint32_t& place);
  void Free(TGrVertex* vertex);

  TGrPolyLine* FOwner;
  std::vector<TGrVertex*> FOrder;
  std::vector<std::unique_ptr<TVertexSlot[]>> FBlocks;
  TVertexSlot* FFree = nullptr;  // deleted vertices' slots
  uint32_t FTailUsed = 0;        // slots handed out from the newest block, its slot 0 included
  uint32_t FTailSize = 0;        // slots in the newest block
  std::size_t FSlotCount = 0;    // vertex slots in all blocks
};

}  // namespace strovex
