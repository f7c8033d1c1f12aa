#pragma once
// The point containers of the contour-offset fill: a ring of points (TExPoints, closed when its last
// point repeats its first) and a stack of rings (TLinesStack, the last entry is the top).

#include <vector>

#include "editor/model/EditorFunctions.h"

namespace strovex {

class TExPoints {
 public:
  TExPoints() = default;
  TExPoints(std::initializer_list<TRealPoint> points) : FItems(points) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  void Add(double x, double y) { FItems.push_back({x, y}); }
  void Add(const TRealPoint& point) { FItems.push_back(point); }
  // Raise "TExPoints.Delete - Out of bound index %d" / "TExPoints.GetPoint - Out of bound index %d".
  void Delete(int index);
  const TRealPoint& Points(int index) const;
  TRealPoint& Points(int index);
  const TRealPoint& First() const { return Points(0); }
  const TRealPoint& Last() const { return Points(Count() - 1); }
  void Clear() { FItems.clear(); }
  void Reverse();
  const std::vector<TRealPoint>& Items() const { return FItems; }

  // Closes the ring (appends a copy of the first point unless the last is the same point) and turns
  // it so that offsetting by offsetStep goes inward.
  void Prepare(double offsetStep);
  // Whether the offset of the corner with the least X goes outward (or cannot be made): the ring
  // runs the wrong way round. Rings of 3 points or fewer never need it.
  bool NeedsReversal(double offsetStep) const;

 private:
  std::vector<TRealPoint> FItems;
};

class TLinesStack {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // A new empty ring on top.
  TExPoints& Push();
  // Appends a point to the top ring.
  void AddPoint(double x, double y) { Top().Add(x, y); }
  void Pop();
  TExPoints& Contours(int index) { return FItems.at(static_cast<std::size_t>(index)); }
  const TExPoints& Contours(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  TExPoints& Top() { return Contours(Count() - 1); }
  // Prepares the ring at index, or the top ring for -1.
  void Prepare(int index, double offsetStep);
  void Clear() { FItems.clear(); }

 private:
  std::vector<TExPoints> FItems;
};

}  // namespace strovex
