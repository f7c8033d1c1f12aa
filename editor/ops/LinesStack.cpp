/*
 * Implements the ring and stack containers: bounds-checked point access that throws
 * std::out_of_range, and Prepare, which closes a ring and reverses it when the leftmost corner's
 * offset does not move inward.
 */
#include "editor/ops/LinesStack.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "editor/ops/ContourGeometry.h"

namespace strovex {

void TExPoints::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TExPoints.Delete - Out of bound index " + std::to_string(index));
  FItems.erase(FItems.begin() + index);
}

const TRealPoint& TExPoints::Points(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("TExPoints.GetPoint - Out of bound index " + std::to_string(index));
  return FItems[static_cast<std::size_t>(index)];
}

// Reuses the const overload so the bounds check lives in one place.
TRealPoint& TExPoints::Points(int index) { return const_cast<TRealPoint&>(static_cast<const TExPoints&>(*this).Points(index)); }

void TExPoints::Reverse() { std::reverse(FItems.begin(), FItems.end()); }

void TExPoints::Prepare(double offsetStep) {
  if (Empty()) return;
  if (!SamePoint(Last(), First())) Add(First());
  if (NeedsReversal(offsetStep)) Reverse();
}

bool TExPoints::NeedsReversal(double offsetStep) const {
  if (Count() <= 3) return false;
  int r = 0;
  for (int i = 1; i < Count(); ++i) {
    const TRealPoint& p = FItems[static_cast<std::size_t>(i)];
    const TRealPoint& best = FItems[static_cast<std::size_t>(r)];
    // The leftmost point, lowest on ties, is a convex corner of the ring.
    if (p.X < best.X || (p.X == best.X && p.Y < best.Y)) r = i;
  }
  // The ring is closed, so its last point repeats the first: with 5 points and r = 0, previous is
  // 3 and next is 1, skipping the duplicate.
  const int previous = r == 0 ? Count() - 2 : r - 1;
  const int next = r == Count() - 1 ? 1 : r + 1;
  const std::optional<TRealPoint> offset = OffsetVertex(Points(previous), Points(r), Points(next), offsetStep);
  // Inward from the leftmost corner means greater X.
  return !offset || offset->X < Points(r).X;
}

TExPoints& TLinesStack::Push() { return FItems.emplace_back(); }

void TLinesStack::Pop() {
  if (!FItems.empty()) FItems.pop_back();
}

void TLinesStack::Prepare(int index, double offsetStep) { Contours(index < 0 ? Count() - 1 : index).Prepare(offsetStep); }

}  // namespace strovex
