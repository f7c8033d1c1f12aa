#include "editor/view/SpatialIndex.h"

#include <algorithm>
#include <bit>
#include <new>
#include <utility>

#include "editor/view/InternalGraphicControl.h"

namespace strovex {

namespace {

uint64_t CellKey(int64_t cx, int64_t cy) { return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy); }

int64_t KeyX(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32)); }
int64_t KeyY(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }

// A packed key holds the level in its top 5 bits and each cell coordinate, offset to be positive, in 29
// bits: a centre of an int rectangle lies within [-2^31, 2^31 + 2^30), so a cell coordinate (the centre
// shifted right by at least 4) within [-2^27, 2^27 + 2^26).
constexpr int CoordinateBits = 29;
constexpr int64_t CoordinateBias = int64_t{1} << 28;
constexpr int64_t CoordinateMax = (int64_t{1} << CoordinateBits) - 1 - CoordinateBias;
constexpr uint64_t CoordinateMask = (uint64_t{1} << CoordinateBits) - 1;

int64_t KeyColumn(uint64_t key) { return static_cast<int64_t>((key >> CoordinateBits) & CoordinateMask) - CoordinateBias; }
int64_t KeyRow(uint64_t key) { return static_cast<int64_t>(key & CoordinateMask) - CoordinateBias; }

// Sorts count entries by key, least significant 16 bits first (a radix sort): four passes at most over
// the entries, fewer as a pass whose 16 bits are the same in every key is left out. Returns the buffer
// that holds them sorted, entries or spare.
template <class T>
T* SortByKey(T* entries, T* spare, std::size_t count) {
  if (count < 2) return entries;
  std::vector<std::size_t> starts(std::size_t{1} << 16);
  for (int shift = 0; shift < 64; shift += 16) {
    std::fill(starts.begin(), starts.end(), 0);
    for (std::size_t i = 0; i < count; ++i) ++starts[(entries[i].Key >> shift) & 0xFFFF];
    if (starts[(entries[0].Key >> shift) & 0xFFFF] == count) continue;
    std::size_t start = 0;
    for (std::size_t& bucket : starts) start += std::exchange(bucket, start);
    for (std::size_t i = 0; i < count; ++i) spare[starts[(entries[i].Key >> shift) & 0xFFFF]++] = entries[i];
    std::swap(entries, spare);
  }
  return entries;
}

}  // namespace

void TSpatialIndex::Place(const QRect& r, int& level, int64_t& cx, int64_t& cy) {
  const uint64_t extent = static_cast<uint64_t>(std::max({r.width(), r.height(), 1}));
  const int shift = std::max(MinShift, static_cast<int>(std::bit_width(extent - 1)));
  level = std::min(shift - MinShift, Levels - 1);
  const int cellShift = level + MinShift;
  cx = (static_cast<int64_t>(r.left()) + r.width() / 2) >> cellShift;
  cy = (static_cast<int64_t>(r.top()) + r.height() / 2) >> cellShift;
}

uint64_t TSpatialIndex::PackedKey(int level, int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(level) << (2 * CoordinateBits)) | (static_cast<uint64_t>(cx + CoordinateBias) << CoordinateBits) |
         static_cast<uint64_t>(cy + CoordinateBias);
}

TSpatialIndex::TCellRange TSpatialIndex::CellsFor(int level, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int shift = level + MinShift;
  const int64_t half = int64_t{1} << (shift - 1);
  return {(x0 - half) >> shift, (y0 - half) >> shift, (x1 + half) >> shift, (y1 + half) >> shift};
}

void TSpatialIndex::Insert(TInternalGraphicControl* control) {
  ++FCount;
  if (FDeferring) {
    control->FIndexLevel = NotedLevel;
    control->FIndexPosition = static_cast<uint32_t>(FNoted.size());
    FNoted.push_back(control);
    return;
  }
  InsertInCell(control);
}

void TSpatialIndex::InsertInCell(TInternalGraphicControl* control) {
  const QRect r = control->BoundsRect();
  int level = 0;
  int64_t cx = 0, cy = 0;
  Place(r, level, cx, cy);
  const uint64_t key = CellKey(cx, cy);
  TBucket& bucket = FLevels[static_cast<std::size_t>(level)].Cells[key];
  bucket.push_back({control, r});
  control->FIndexLevel = level;
  control->FIndexCell = key;
  control->FIndexPosition = static_cast<uint32_t>(bucket.size() - 1);
  ++FLevels[static_cast<std::size_t>(level)].Count;
}

void TSpatialIndex::Remove(TInternalGraphicControl* control) {
  const int where = control->FIndexLevel;
  if (where < 0) return;
  control->FIndexLevel = -1;
  --FCount;
  if (where == NotedLevel) {
    TInternalGraphicControl* last = FNoted.back();
    FNoted[control->FIndexPosition] = last;
    last->FIndexPosition = control->FIndexPosition;
    FNoted.pop_back();
    return;
  }
  if (where == PackedLevel) {
    Packed()[control->FIndexPosition].Entry.Control = nullptr;
    ++FPackedHoles;
    return;
  }
  TLevel& level = FLevels[static_cast<std::size_t>(where)];
  auto found = level.Cells.find(control->FIndexCell);
  TBucket& bucket = found->second;
  // Swap with the bucket's last control so that removal needs no search.
  const TEntry last = bucket.back();
  bucket[control->FIndexPosition] = last;
  last.Control->FIndexPosition = control->FIndexPosition;
  bucket.pop_back();
  if (bucket.empty()) level.Cells.erase(found);
  --level.Count;
}

void TSpatialIndex::Clear() {
  for (TLevel& level : FLevels)
    for (auto& [key, bucket] : level.Cells)
      for (const TEntry& entry : bucket) entry.Control->FIndexLevel = -1;
  for (const TPackedEntry& packed : Packed())
    if (packed.Entry.Control) packed.Entry.Control->FIndexLevel = -1;
  for (TInternalGraphicControl* control : FNoted) control->FIndexLevel = -1;
  Abandon();
}

void TSpatialIndex::Abandon() {
  for (TLevel& level : FLevels) {
    level.Cells.clear();
    level.Count = 0;
  }
  FPacked.reset();
  FPackedCount = 0;
  FPackedLevelStart = {};
  FPackedHoles = 0;
  FNoted = {};
  FDeferring = false;
  FCount = 0;
}

void TSpatialIndex::Defer() { FDeferring = true; }

void TSpatialIndex::File() noexcept {
  FDeferring = false;
  try {
    if (WorthPacking()) {
      Pack();
      return;
    }
    for (; !FNoted.empty(); FNoted.pop_back()) InsertInCell(FNoted.back());
    FNoted = {};
  } catch (const std::bad_alloc&) {
    // What could not be filed stays noted: queries still find it, looking at it alone.
  }
}

bool TSpatialIndex::WorthPacking() const {
  if (static_cast<std::size_t>(FCount) < MinPacked) return false;
  // Controls outside the packed array, and holes in it, cost each query more than packing them costs
  // once they are a quarter of what the array would hold.
  const std::size_t loose = static_cast<std::size_t>(FCount) - (FPackedCount - FPackedHoles);
  return 4 * (loose + FPackedHoles) >= FPackedCount + loose;
}

void TSpatialIndex::Pack() {
  const auto count = static_cast<std::size_t>(FCount);
  TPageBuffer bytes = AllocatePageBuffer(count * sizeof(TPackedEntry));
  auto* packed = reinterpret_cast<TPackedEntry*>(bytes.get());
  std::size_t next = 0;
  const auto add = [&](TInternalGraphicControl* control, const QRect& rect) {
    int level = 0;
    int64_t cx = 0, cy = 0;
    Place(rect, level, cx, cy);
    ::new (static_cast<void*>(packed + next++)) TPackedEntry{PackedKey(level, cx, cy), {control, rect}};
  };
  for (const TPackedEntry& entry : Packed())
    if (entry.Entry.Control) add(entry.Entry.Control, entry.Entry.Rect);
  for (TLevel& level : FLevels) {
    for (const auto& [key, bucket] : level.Cells)
      for (const TEntry& entry : bucket) add(entry.Control, entry.Rect);
    level.Cells.clear();
    level.Count = 0;
  }
  for (TInternalGraphicControl* control : FNoted) add(control, control->BoundsRect());
  FNoted = {};
  FPacked.reset();
  FPackedCount = 0;
  try {
    TPageBuffer spare = AllocatePageBuffer(count * sizeof(TPackedEntry));
    if (SortByKey(packed, reinterpret_cast<TPackedEntry*>(spare.get()), count) != packed) bytes.swap(spare);
  } catch (const std::bad_alloc&) {
    std::sort(packed, packed + count, [](const TPackedEntry& a, const TPackedEntry& b) { return a.Key < b.Key; });
  }
  FPacked = std::move(bytes);
  FPackedCount = count;
  FPackedHoles = 0;
  const std::span<TPackedEntry> entries = Packed();
  for (std::size_t i = 0; i < count; ++i) {
    TInternalGraphicControl* control = entries[i].Entry.Control;
    control->FIndexLevel = PackedLevel;
    control->FIndexPosition = static_cast<uint32_t>(i);
  }
  std::size_t first = 0;
  for (int l = 0; l <= Levels; ++l) {
    while (first < count && static_cast<int>(entries[first].Key >> (2 * CoordinateBits)) < l) ++first;
    FPackedLevelStart[static_cast<std::size_t>(l)] = static_cast<uint32_t>(first);
  }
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
  const auto meets = [&](const QRect& rect) { return point ? rect.contains(exact.topLeft()) : rect.intersects(exact); };
  auto collect = [&](const TBucket& bucket) {
    for (const TEntry& entry : bucket)
      if (meets(entry.Rect)) out.push_back(entry.Control);
  };
  for (TInternalGraphicControl* control : FNoted)
    if (meets(control->BoundsRect())) out.push_back(control);
  for (int l = 0; l < Levels; ++l) {
    const TCellRange cells = CellsFor(l, x0, y0, x1, y1);
    const TLevel& level = FLevels[static_cast<std::size_t>(l)];
    if (level.Count > 0) {
      const uint64_t count = static_cast<uint64_t>(cells.X1 - cells.X0 + 1) * static_cast<uint64_t>(cells.Y1 - cells.Y0 + 1);
      if (count > level.Cells.size()) {
        for (const auto& [key, bucket] : level.Cells) {
          const int64_t kx = KeyX(key), ky = KeyY(key);
          if (kx >= cells.X0 && kx <= cells.X1 && ky >= cells.Y0 && ky <= cells.Y1) collect(bucket);
        }
      } else {
        for (int64_t cx = cells.X0; cx <= cells.X1; ++cx)
          for (int64_t cy = cells.Y0; cy <= cells.Y1; ++cy) {
            auto found = level.Cells.find(CellKey(cx, cy));
            if (found != level.Cells.end()) collect(found->second);
          }
      }
    }

    const TPackedEntry* begin = Packed().data() + FPackedLevelStart[static_cast<std::size_t>(l)];
    const TPackedEntry* end = Packed().data() + FPackedLevelStart[static_cast<std::size_t>(l) + 1];
    if (begin == end) continue;
    const auto take = [&](const TPackedEntry& packed) {
      if (packed.Entry.Control && meets(packed.Entry.Rect)) out.push_back(packed.Entry.Control);
    };
    const int64_t y0Cell = std::clamp(cells.Y0, -CoordinateBias, CoordinateMax), y1Cell = std::clamp(cells.Y1, -CoordinateBias, CoordinateMax);
    const int64_t x0Cell = std::clamp(cells.X0, -CoordinateBias, CoordinateMax), x1Cell = std::clamp(cells.X1, -CoordinateBias, CoordinateMax);
    // Within a level the cells run column by column: each column of the query is one stretch, found by
    // bisection, unless the query spans so many columns that walking the whole level costs less.
    const auto size = static_cast<uint64_t>(end - begin);
    if (static_cast<uint64_t>(x1Cell - x0Cell + 1) * static_cast<uint64_t>(std::bit_width(size)) > size) {
      for (const TPackedEntry* it = begin; it != end; ++it) {
        const int64_t kx = KeyColumn(it->Key), ky = KeyRow(it->Key);
        if (kx >= x0Cell && kx <= x1Cell && ky >= y0Cell && ky <= y1Cell) take(*it);
      }
      continue;
    }
    for (int64_t cx = x0Cell; cx <= x1Cell; ++cx) {
      const uint64_t last = PackedKey(l, cx, y1Cell);
      const TPackedEntry* it = std::lower_bound(begin, end, PackedKey(l, cx, y0Cell), [](const TPackedEntry& e, uint64_t key) { return e.Key < key; });
      for (; it != end && it->Key <= last; ++it) take(*it);
    }
  }
}

}  // namespace strovex
