#include "editor/view/SpatialIndex.h"

#include <algorithm>
#include <bit>

#include "editor/view/InternalGraphicControl.h"

namespace strovex {

namespace {

uint64_t CellKey(int64_t cx, int64_t cy) { return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy); }

int64_t KeyX(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32)); }
int64_t KeyY(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }

}  // namespace

void TSpatialIndex::Insert(TInternalGraphicControl* control) {
  const QRect r = control->BoundsRect();
  const uint64_t extent = static_cast<uint64_t>(std::max({r.width(), r.height(), 1}));
  const int shift = std::max(MinShift, static_cast<int>(std::bit_width(extent - 1)));
  const int level = std::min(shift - MinShift, Levels - 1);
  const int cellShift = level + MinShift;
  const int64_t cx = (static_cast<int64_t>(r.left()) + r.width() / 2) >> cellShift;
  const int64_t cy = (static_cast<int64_t>(r.top()) + r.height() / 2) >> cellShift;
  const uint64_t key = CellKey(cx, cy);
  TBucket& bucket = FLevels[static_cast<std::size_t>(level)].Cells[key];
  control->FIndexLevel = level;
  control->FIndexCell = key;
  control->FIndexPosition = static_cast<uint32_t>(bucket.size());
  bucket.push_back({control, r});
  ++FLevels[static_cast<std::size_t>(level)].Count;
  ++FCount;
}

void TSpatialIndex::Remove(TInternalGraphicControl* control) {
  if (control->FIndexLevel < 0) return;
  TLevel& level = FLevels[static_cast<std::size_t>(control->FIndexLevel)];
  auto found = level.Cells.find(control->FIndexCell);
  TBucket& bucket = found->second;
  // Swap with the bucket's last control so that removal needs no search.
  const TEntry last = bucket.back();
  bucket[control->FIndexPosition] = last;
  last.Control->FIndexPosition = control->FIndexPosition;
  bucket.pop_back();
  if (bucket.empty()) level.Cells.erase(found);
  --level.Count;
  --FCount;
  control->FIndexLevel = -1;
}

void TSpatialIndex::Clear() {
  for (TLevel& level : FLevels) {
    for (auto& [key, bucket] : level.Cells)
      for (const TEntry& entry : bucket) entry.Control->FIndexLevel = -1;
    level.Cells.clear();
    level.Count = 0;
  }
  FCount = 0;
}

void TSpatialIndex::QueryPoint(QPoint point, std::vector<TInternalGraphicControl*>& out) const {
  Query(point.x(), point.y(), point.x(), point.y(), QRect(point, QSize(1, 1)), true, out);
}

void TSpatialIndex::QueryRect(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const {
  if (rect.isEmpty()) return;
  Query(rect.left(), rect.top(), rect.right(), rect.bottom(), rect, false, out);
}

void TSpatialIndex::Query(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point,
                          std::vector<TInternalGraphicControl*>& out) const {
  auto collect = [&](const TBucket& bucket) {
    for (const TEntry& entry : bucket)
      if (point ? entry.Rect.contains(exact.topLeft()) : entry.Rect.intersects(exact)) out.push_back(entry.Control);
  };
  for (int l = 0; l < Levels; ++l) {
    const TLevel& level = FLevels[static_cast<std::size_t>(l)];
    if (level.Count == 0) continue;
    const int shift = l + MinShift;
    const int64_t half = int64_t{1} << (shift - 1);
    const int64_t cx0 = (x0 - half) >> shift, cx1 = (x1 + half) >> shift;
    const int64_t cy0 = (y0 - half) >> shift, cy1 = (y1 + half) >> shift;
    const uint64_t cells = static_cast<uint64_t>(cx1 - cx0 + 1) * static_cast<uint64_t>(cy1 - cy0 + 1);
    if (cells > level.Cells.size()) {
      for (const auto& [key, bucket] : level.Cells) {
        const int64_t kx = KeyX(key), ky = KeyY(key);
        if (kx >= cx0 && kx <= cx1 && ky >= cy0 && ky <= cy1) collect(bucket);
      }
      continue;
    }
    for (int64_t cx = cx0; cx <= cx1; ++cx)
      for (int64_t cy = cy0; cy <= cy1; ++cy) {
        auto found = level.Cells.find(CellKey(cx, cy));
        if (found != level.Cells.end()) collect(found->second);
      }
  }
}

}  // namespace strovex
