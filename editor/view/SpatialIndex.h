#pragma once
// Finds the controls of a surface that meet a point or a rectangle without looking at the others.
//
// A loose hierarchical grid: level l has square cells of 2^(4+l) pixels, and a control goes into the
// cell of the finest level whose cell is at least as large as the control, the cell that holds its
// centre. A control therefore lies within half a cell of its own cell, so a point can only meet
// controls of the 2 x 2 cells around it on each level: a probe costs a few look-ups per occupied
// level, whatever the number of controls.
//
// The cells are kept in two forms. Controls filed one at a time go into a hash table of cells
// (insertion and removal are constant time). Many controls filed at once (a drawing read or zoomed
// anew) are packed: sorted by level and cell into one array, built in a few passes over them with no
// allocation per control or per cell, and searched by bisection. A control taken out of the packed
// array leaves a hole; the array is packed anew when holes or later controls make up much of it.

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/EventPacer.h"
#include "platform/MemoryPages.h"

namespace strovex {

class TInternalGraphicControl;

class TSpatialIndex {
  // A control with its place in the stacking order as a key that sorts back to front.
  struct TStacked {
    uint64_t Key;
    TInternalGraphicControl* Control;
  };

 public:
  // The controls that meet a rectangle, back to front (by their FZ), found a step at a time, so that a
  // query of a million controls holds its caller a few hundredths of a second at a time: they are
  // gathered at the first step, then sorted, then appended to the caller's list as Control (the
  // controls' own class). Only the first step reads the index.
  class TBackToFront {
   public:
    TBackToFront(const TSpatialIndex& index, const QRect& rect);
    TBackToFront(TBackToFront&&) noexcept;
    TBackToFront& operator=(TBackToFront&&) noexcept;
    ~TBackToFront();
    // One step; true when the controls have been appended to out.
    template <class Control>
    bool Step(std::vector<Control*>& out);

   private:
    // Gathers or sorts; false when the controls are ready to be listed.
    bool Prepare();
    const TSpatialIndex* FIndex;
    QRect FRect;
    uint64_t FChanges = 0;  // the index's count of changes when the gathering began
    int FLevel = 0;         // the gathering's level, and its place in the level's packed entries
    std::size_t FFrom = 0;
    std::unique_ptr<TStacked[]> FFound, FSpare;
    std::size_t FCount = 0;
    std::vector<std::size_t> FDigitCounts;  // per digit, how many keys have each of its values
    // -1: gather; 0: count the keys' digits; 1 to 4: sort by digit FNext - 1; then list. FPos: the
    // step's first entry.
    static constexpr int Listing = 5;
    int FNext = -1;
    std::size_t FPos = 0;
  };

  void Insert(TInternalGraphicControl* control);
  // The control's rectangle must still be the one it was inserted with.
  void Remove(TInternalGraphicControl* control);
  // The control's place in the stacking order changed.
  void Restack(TInternalGraphicControl* control);
  // Every control leaves the index.
  void Clear();
  // Every control leaves the index at once, without being told: each must be freed or taken off its
  // surface without being removed (TControlSurface::AbandonObjects).
  void Abandon();
  int Count() const { return FCount; }
  // Appends every control whose rectangle contains the point (meets the rectangle), in no order.
  void QueryPoint(QPoint point, std::vector<TInternalGraphicControl*>& out) const;
  void QueryRect(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const;
  // Appends every control that meets the rectangle, back to front (by their FZ), in one go.
  void QueryRectBackToFront(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const;

  // From Defer to File, inserted controls are only noted (their rectangles may change many times
  // meanwhile, as a whole drawing is laid out); File puts them into cells, packing the index anew when
  // they are many. Queries meanwhile look at the noted controls one by one. Packing hands control to
  // the event loop through pacer now and then; should the index change meanwhile, the controls stay
  // noted until the next File. File must not fail (it ends a document's update): without memory to
  // file them, the controls stay noted too.
  void Defer();
  void File(TEventPacer& pacer) noexcept;

 private:
  static constexpr int MinShift = 4;
  static constexpr int Levels = 29;  // up to cells of 2^32 pixels: every int rectangle fits
  // FIndexLevel of a control filed at once: noted, or packed. FIndexPosition is its place among the
  // noted ones while it is one of them, FIndexCell its place in the packed array; either may be out of
  // date (a control packed since, a packing not yet finished), so each is checked before it is used.
  static constexpr int BulkLevel = Levels;
  // Packing pays off from this many controls on.
  static constexpr std::size_t MinPacked = 1024;

  static uint64_t StackingKey(int64_t z) { return static_cast<uint64_t>(z) ^ (uint64_t{1} << 63); }

  // The rectangle and the stacking key are kept beside the control so that a query reads no control
  // it does not return.
  struct TEntry {
    TInternalGraphicControl* Control;  // nullptr: a hole left by a removed control
    QRect Rect;
    uint64_t Stacking;
  };
  using TBucket = std::vector<TEntry>;
  struct TLevel {
    std::unordered_map<uint64_t, TBucket> Cells;
    int Count = 0;
  };
  // A packed entry with its level and cell in one key: sorting by the key groups the levels and, within
  // a level, the cells column by column.
  struct TPackedEntry {
    uint64_t Key;
    TEntry Entry;
  };
  struct TCellRange {
    int64_t X0, Y0, X1, Y1;
  };

  // The level and cell of a rectangle.
  static void Place(const QRect& r, int& level, int64_t& cx, int64_t& cy);
  static uint64_t PackedKey(int level, int64_t cx, int64_t cy);
  static uint64_t PackedKey(const QRect& r);
  // The cells of a level that a query of pixels [x0, x1] x [y0, y1] has to look at.
  static TCellRange CellsFor(int level, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  void InsertInCell(TInternalGraphicControl* control);
  bool IsNoted(const TInternalGraphicControl* control) const;
  // The packed entry of a control: at its place, else found by its cell.
  TEntry& PackedEntryOf(const TInternalGraphicControl* control);
  // Every control, noted, in cells or packed, into one packed array; false when the index changed
  // while control was handed over.
  bool Pack(TEventPacer& pacer);
  // A buffer for count packed entries: the spare one when it is large enough.
  TPageBuffer TakeBuffer(std::size_t count, std::size_t& capacity);
  bool WorthPacking() const;
  std::span<TPackedEntry> Packed() const { return {reinterpret_cast<TPackedEntry*>(FPacked.get()), FPackedCount}; }
  template <class Take>
  void Query(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point, Take&& take) const;
  // The noted controls and those in cells.
  template <class Take>
  void QueryLoose(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point, Take&& take) const;
  // The packed controls of level l, looking at most `most` of its entries from `from` on; returns where
  // it stopped (the level's entry count when done).
  template <class Take>
  std::size_t QueryPacked(int l, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point,
                          std::size_t from, std::size_t most, Take&& take) const;

  std::array<TLevel, Levels> FLevels;
  // Sorted by Key; in large pages (MemoryPages.h). The array packed before is kept as a spare, for the
  // next packing: fresh memory costs more than the packing itself on some machines.
  TPageBuffer FPacked;
  std::size_t FPackedCount = 0;
  std::size_t FPackedCapacity = 0;
  TPageBuffer FSpare;
  std::size_t FSpareCapacity = 0;
  std::array<uint32_t, Levels + 1> FPackedLevelStart{};  // level l: entries [start[l], start[l + 1])
  std::size_t FPackedHoles = 0;
  std::vector<TInternalGraphicControl*> FNoted;
  bool FDeferring = false;
  int FCount = 0;
  uint64_t FChanges = 0;  // counts insertions, removals and packings
};

template <class Control>
bool TSpatialIndex::TBackToFront::Step(std::vector<Control*>& out) {
  if (Prepare()) return false;
  out.reserve(out.size() + FCount);
  for (std::size_t i = 0; i < FCount; ++i) out.push_back(static_cast<Control*>(FFound[i].Control));
  FFound.reset();
  FSpare.reset();
  FDigitCounts = {};
  return true;
}

}  // namespace strovex
