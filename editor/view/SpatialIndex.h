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
// anew) are packed: sorted by level and cell into one array, built in a few passes over them, with no
// allocation per control or per cell, and searched by bisection. A control taken out of the packed
// array leaves a hole there; the array is packed anew when holes or later controls make up much of it.

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/MemoryPages.h"

namespace strovex {

class TInternalGraphicControl;

class TSpatialIndex {
 public:
  void Insert(TInternalGraphicControl* control);
  void Remove(TInternalGraphicControl* control);
  // Every control leaves the index.
  void Clear();
  // Every control leaves the index at once, without being told: each must be freed or taken off its
  // surface without being removed (TControlSurface::AbandonObjects).
  void Abandon();
  int Count() const { return FCount; }
  // Appends every control whose rectangle contains the point (meets the rectangle), in no order.
  void QueryPoint(QPoint point, std::vector<TInternalGraphicControl*>& out) const;
  void QueryRect(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const;

  // From Defer to File, inserted controls are only noted (their rectangles may change many times
  // meanwhile, as a whole drawing is laid out); File puts them into cells, packing the index anew when
  // they are many. Queries meanwhile look at the noted controls one by one.
  void Defer();
  // Must not fail (it ends a document's update): without memory to file them, the controls stay noted.
  void File() noexcept;

 private:
  static constexpr int MinShift = 4;
  static constexpr int Levels = 29;  // up to cells of 2^32 pixels: every int rectangle fits
  // FIndexLevel of a control in the packed array or among the noted ones (FIndexPosition: its place).
  static constexpr int PackedLevel = Levels;
  static constexpr int NotedLevel = Levels + 1;
  // Packing pays off from this many controls on.
  static constexpr std::size_t MinPacked = 1024;

  // The rectangle is kept beside the control so that a query reads no control it does not return.
  struct TEntry {
    TInternalGraphicControl* Control;  // nullptr: a hole left by a removed control
    QRect Rect;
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
  // The cells of a level that a query of pixels [x0, x1] x [y0, y1] has to look at.
  static TCellRange CellsFor(int level, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  void InsertInCell(TInternalGraphicControl* control);
  // Every control, noted, in cells or packed, into one packed array.
  void Pack();
  std::span<TPackedEntry> Packed() const { return {reinterpret_cast<TPackedEntry*>(FPacked.get()), FPackedCount}; }
  bool WorthPacking() const;
  void Query(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point,
             std::vector<TInternalGraphicControl*>& out) const;

  std::array<TLevel, Levels> FLevels;
  // Sorted by Key; in large pages (MemoryPages.h), as it is made anew whenever a drawing is laid out.
  TPageBuffer FPacked;
  std::size_t FPackedCount = 0;
  std::array<uint32_t, Levels + 1> FPackedLevelStart{};  // level l: FPacked[start[l], start[l + 1])
  std::size_t FPackedHoles = 0;
  std::vector<TInternalGraphicControl*> FNoted;
  bool FDeferring = false;
  int FCount = 0;
};

}  // namespace strovex
