#pragma once
// Finds the controls of a surface that meet a point or a rectangle without looking at the others.
//
// A loose hierarchical grid: level l has square cells of 2^(4+l) pixels, and a control goes into the
// cell of the finest level whose cell is at least as large as the control, the cell that holds its
// centre. A control therefore lies within half a cell of its own cell, so a point can only meet
// controls of the 2 x 2 cells around it on each level: a probe costs a few hash look-ups per
// occupied level, whatever the number of controls. Insertion and removal are constant time.

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace strovex {

class TInternalGraphicControl;

class TSpatialIndex {
 public:
  void Insert(TInternalGraphicControl* control);
  void Remove(TInternalGraphicControl* control);
  void Clear();
  int Count() const { return FCount; }
  // Appends every control whose rectangle contains the point (meets the rectangle), in no order.
  void QueryPoint(QPoint point, std::vector<TInternalGraphicControl*>& out) const;
  void QueryRect(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const;

 private:
  static constexpr int MinShift = 4;
  static constexpr int Levels = 29;  // up to cells of 2^32 pixels: every int rectangle fits
  // The rectangle is kept beside the control so that a query reads no control it does not return.
  struct TEntry {
    TInternalGraphicControl* Control;
    QRect Rect;
  };
  using TBucket = std::vector<TEntry>;
  struct TLevel {
    std::unordered_map<uint64_t, TBucket> Cells;
    int Count = 0;
  };
  void Query(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point,
             std::vector<TInternalGraphicControl*>& out) const;

  std::array<TLevel, Levels> FLevels;
  int FCount = 0;
};

}  // namespace strovex
