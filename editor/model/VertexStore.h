#pragma once
// The vertices of one polyline. A drawing can hold millions of vertices, so they are not one heap
// object each: they live in blocks of slots that the polyline owns. A vertex never moves, so every
// TGrVertex* stays valid for the vertex's life while vertices are inserted, deleted or reversed
// around it.
//
// Slots are handed out in a fixed order, the block geometry (PlaceOf), so that slot number
// p is found from p alone. As long as the vertices were only appended (the readers, the fills, a
// copy), the path order is the slot order, read forwards or, after a reversal, backwards: the store
// then holds nothing per vertex beyond the vertex itself. The first insertion in the middle or
// deletion gives it a vector of pointers in path order, and the slots of deleted vertices are
// reused. The blocks are freed when the polyline is cleared or freed.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "editor/model/EditorFunctions.h"
#include "editor/model/GrVertex.h"

namespace strovex {

union TVertexSlot;

// A slot whose vertex was deleted, in the list of free slots.
struct TFreeVertexSlot {
  TVertexSlot* Next;
  uint32_t Place;  // its place in its block
};

// One slot of a block: a vertex or a free slot.
union TVertexSlot {
  TVertexSlot() {}   // NOLINT(modernize-use-equals-default): a union with a vertex needs its own
  ~TVertexSlot() {}  // NOLINT(modernize-use-equals-default): the store ends each vertex's life itself

  TGrVertex Vertex;
  TFreeVertexSlot Free;
};

// What a block holds before its first slot: the polyline. A vertex finds it from its own slot and its
// place in the block (TGrVertex::Owner).
struct TVertexBlockHeader {
  TGrPolyLine* Owner;
};

// Four words a vertex: X, Y, its manual commands (one word, HandCommand.h), PenDown and its place.
static_assert(sizeof(TVertexSlot) == sizeof(TGrVertex) && sizeof(TGrVertex) == 32);
static_assert(sizeof(TVertexBlockHeader) % alignof(TVertexSlot) == 0);

class TVertexStore {
 public:
  // The largest block holds 2^11 slots: 64 KiB and its header, one of the pooled blocks of
  // MemoryPages.h.
  static constexpr unsigned MaxShift = 11;

  TVertexStore() = default;
  ~TVertexStore() { Clear(); }
  TVertexStore(const TVertexStore&) = delete;
  TVertexStore& operator=(const TVertexStore&) = delete;

  // The vertices in path order, as pointers.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TGrVertex*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TGrVertex*;

    const_iterator() = default;
    const_iterator(const TVertexStore* store, std::size_t index) : FStore(store), FIndex(index) {}
    TGrVertex* operator*() const { return (*FStore)[FIndex]; }
    TGrVertex* operator[](difference_type n) const { return (*FStore)[FIndex + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { return ++FIndex, *this; }
    const_iterator operator++(int) { return {FStore, FIndex++}; }
    const_iterator& operator--() { return --FIndex, *this; }
    const_iterator operator--(int) { return {FStore, FIndex--}; }
    const_iterator& operator+=(difference_type n) { return FIndex += static_cast<std::size_t>(n), *this; }
    const_iterator& operator-=(difference_type n) { return FIndex -= static_cast<std::size_t>(n), *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return static_cast<difference_type>(a.FIndex) - static_cast<difference_type>(b.FIndex);
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.FIndex == b.FIndex; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.FIndex <=> b.FIndex; }

   private:
    const TVertexStore* FStore = nullptr;
    std::size_t FIndex = 0;
  };

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  TGrVertex* operator[](std::size_t index) const {
    if (FOrder) return FOrder->Vertices[index];
    return &SlotAt(FReversed ? FSize - 1 - index : index).Vertex;
  }
  TGrVertex* at(std::size_t index) const;
  TGrVertex* front() const { return (*this)[0]; }
  TGrVertex* back() const { return (*this)[FSize - 1]; }
  // Calls visit(TGrVertex&) for every vertex in path order. While the path order is the slot order it
  // goes a block at a time, without finding each slot from its number: the walk every pass over a huge
  // drawing makes.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (FOrder) {
      for (TGrVertex* vertex : FOrder->Vertices) visit(*vertex);
      return;
    }
    // Without a path order every slot handed out holds a vertex: FSlots == FSize.
    const std::size_t blocks = BlockCount();
    if (!FReversed) {
      for (std::size_t block = 0; block < blocks; ++block) {
        TVertexSlot* cells = Block(block);
        for (std::size_t i = 0, count = BlockFill(block, blocks); i < count; ++i) visit(cells[i].Vertex);
      }
      return;
    }
    for (std::size_t block = blocks; block-- > 0;) {
      TVertexSlot* cells = Block(block);
      for (std::size_t i = BlockFill(block, blocks); i-- > 0;) visit(cells[i].Vertex);
    }
  }

  // Whether every vertex stands where other's vertex of the same place in the path stands, with the
  // same pen state. Compared a block at a time, so only when both are laid out alike (in slot order,
  // the same way round, with blocks of the same sizes); otherwise false, as nothing is known.
  bool SamePlaces(const TVertexStore& other) const;

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }
  auto rbegin() const { return std::reverse_iterator(end()); }
  auto rend() const { return std::reverse_iterator(begin()); }

  // A new vertex (PenDown, no commands) of the owner at index in the path order; size() appends.
  TGrVertex* Insert(TGrPolyLine* owner, std::size_t index, double x, double y);
  // New vertices (PenDown, no commands) of the owner at the points, appended in their order. While
  // the path order is the slot order they are made a block at a time.
  void Append(TGrPolyLine* owner, std::span<const TRealPoint> points);
  // Frees the vertex at index.
  void Erase(std::size_t index);
  // Frees the vertices whose flag is set (one flag per vertex), keeping the order of the rest.
  void EraseFlagged(const std::vector<bool>& remove);
  void Reverse();
  // Prepares for count vertices in all: an empty store sizes its first block to them.
  void Reserve(std::size_t count);
  // Frees every vertex and all storage.
  void Clear();

  // The slots of a block in the block geometry.
  static std::size_t BlockSlots(std::size_t block, unsigned firstShift) {
    if (block == 0) return std::size_t{1} << firstShift;
    if (block <= MaxShift - firstShift + 1) return std::size_t{1} << (firstShift + block - 1);
    return std::size_t{1} << MaxShift;
  }

 private:
  // The path order once it is no longer the slot order, and the slots of deleted vertices.
  struct TPathOrder {
    std::vector<TGrVertex*> Vertices;
    TVertexSlot* Free = nullptr;
  };

  struct TSlotPlace {
    std::size_t Block;
    std::size_t Offset;
  };
  // The block geometry. Block 0 holds 2^c slots (c = the first shift: 2 slots unless the polyline was
  // told its size), every later block as many as all before it together, up to 2^MaxShift, and the
  // blocks after that 2^MaxShift each. So blocks 1 to B = MaxShift - c + 1 start at 2^(c + b - 1) and
  // end together at 2^(MaxShift + 1): up to there a slot's block is the bit width of its number
  // shifted right by c, and beyond it a division by the fixed size. A small polyline wastes at most
  // half its slots, a long one at most one block, and finding a slot takes no search.
  static TSlotPlace PlaceOf(std::size_t position, unsigned firstShift) {
    if (position < (std::size_t{1} << firstShift)) return {0, position};
    if (position < (std::size_t{2} << MaxShift)) {
      const auto block = static_cast<std::size_t>(std::bit_width(position >> firstShift));
      return {block, position - (std::size_t{1} << (firstShift + block - 1))};
    }
    const std::size_t beyond = position - (std::size_t{2} << MaxShift);
    return {MaxShift - firstShift + 2 + (beyond >> MaxShift), beyond & ((std::size_t{1} << MaxShift) - 1)};
  }

  std::size_t BlockCount() const;
  // The slots handed out fit the first block, which then needs no table.
  bool OneBlock() const { return FSlots <= (std::size_t{1} << FFirstShift); }
  TVertexSlot* Block(std::size_t block) const { return OneBlock() ? FBlock : FTable[block]; }
  // The slots handed out in a block of `blocks`: all of them but in the last one.
  std::size_t BlockFill(std::size_t block, std::size_t blocks) const {
    return block + 1 == blocks ? PlaceOf(FSlots - 1, FFirstShift).Offset + 1 : BlockSlots(block, FFirstShift);
  }
  TVertexSlot& SlotAt(std::size_t position) const {
    const TSlotPlace place = PlaceOf(position, FFirstShift);
    return Block(place.Block)[place.Offset];
  }
  // A free slot, else the next slot of the geometry (in a new block when the last one is full), with
  // its place in its block.
  TVertexSlot* TakeSlot(TGrPolyLine* owner, uint32_t& place);
  void AddBlock(TGrPolyLine* owner, std::size_t block);
  // Gives the store its vector of pointers in path order.
  TPathOrder& PathOrder();
  void Free(TGrVertex* vertex);

  union {
    TVertexSlot* FBlock = nullptr;  // the first slot of the only block
    TVertexSlot** FTable;           // the first slot of each block, when there are several
  };
  std::unique_ptr<TPathOrder> FOrder;  // nullptr: the path order is the slot order
  uint32_t FSize = 0;                  // vertices
  uint32_t FSlots = 0;                 // slots handed out, free ones included
  uint8_t FFirstShift = 1;             // the first block holds 2^FFirstShift slots
  bool FReversed = false;              // in slot order: the path runs from the last slot to the first
};

}  // namespace strovex
