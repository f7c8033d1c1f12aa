#include "editor/view/SpatialIndex.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <stdexcept>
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
constexpr int LevelShift = 2 * CoordinateBits;
constexpr int64_t CoordinateBias = int64_t{1} << 28;
constexpr int64_t CoordinateMax = (int64_t{1} << CoordinateBits) - 1 - CoordinateBias;
constexpr uint64_t CoordinateMask = (uint64_t{1} << CoordinateBits) - 1;

int64_t KeyColumn(uint64_t key) { return static_cast<int64_t>((key >> CoordinateBits) & CoordinateMask) - CoordinateBias; }
int64_t KeyRow(uint64_t key) { return static_cast<int64_t>(key & CoordinateMask) - CoordinateBias; }

// Entries handled between two looks at the clock (two calls of a pass's poll) in the passes below.
constexpr std::size_t PollEvery = 4096;

// A radix sort by Key, least significant 16 bits first: one pass counts the keys' four 16-bit digits,
// then one pass per digit moves the entries into the spare buffer (and the two buffers change roles),
// except for a digit that is the same in every key.
constexpr std::size_t SortDigits = 4;
constexpr std::size_t DigitValues = std::size_t{1} << 16;

// Adds the digits of entries [first, last) to counts (SortDigits * DigitValues, zero at first).
template <class T>
void CountDigits(const T* entries, std::size_t first, std::size_t last, std::size_t* counts) {
  for (std::size_t i = first; i < last; ++i)
    for (std::size_t d = 0; d < SortDigits; ++d) ++counts[d * DigitValues + ((entries[i].Key >> (16 * d)) & 0xFFFF)];
}

// Turns a digit's counts into the places where the entries of each of its values start; false (no
// pass needed) when every key has the same digit.
inline bool StartDigit(std::size_t* counts, std::size_t digit, std::size_t count, uint64_t anyKey) {
  std::size_t* starts = counts + digit * DigitValues;
  if (starts[(anyKey >> (16 * digit)) & 0xFFFF] == count) return false;
  std::size_t start = 0;
  for (std::size_t v = 0; v < DigitValues; ++v) start += std::exchange(starts[v], start);
  return true;
}

// Moves entries [first, last) to their places by the digit (after StartDigit).
template <class T>
void MoveByDigit(const T* entries, T* spare, std::size_t first, std::size_t last, std::size_t* counts, std::size_t digit) {
  std::size_t* starts = counts + digit * DigitValues;
  const int shift = static_cast<int>(16 * digit);
  for (std::size_t i = first; i < last; ++i) spare[starts[(entries[i].Key >> shift) & 0xFFFF]++] = entries[i];
}

// Returns the buffer that holds the entries sorted (entries or spare), or nullptr when poll ended the
// sort; poll is called every PollEvery entries.
template <class T, class Poll>
T* SortByKey(T* entries, T* spare, std::size_t count, Poll&& poll) {
  if (count == 0) return entries;
  std::vector<std::size_t> counts(SortDigits * DigitValues);
  CountDigits(entries, 0, count, counts.data());
  for (std::size_t d = 0; d < SortDigits; ++d) {
    if (!StartDigit(counts.data(), d, count, entries[0].Key)) continue;
    for (std::size_t first = 0; first < count; first += PollEvery) {
      if (!poll()) return nullptr;
      MoveByDigit(entries, spare, first, std::min(count, first + PollEvery), counts.data(), d);
    }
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
  return (static_cast<uint64_t>(level) << LevelShift) | (static_cast<uint64_t>(cx + CoordinateBias) << CoordinateBits) |
         static_cast<uint64_t>(cy + CoordinateBias);
}

uint64_t TSpatialIndex::PackedKey(const QRect& r) {
  int level = 0;
  int64_t cx = 0, cy = 0;
  Place(r, level, cx, cy);
  return PackedKey(level, cx, cy);
}

TSpatialIndex::TCellRange TSpatialIndex::CellsFor(int level, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int shift = level + MinShift;
  const int64_t half = int64_t{1} << (shift - 1);
  return {(x0 - half) >> shift, (y0 - half) >> shift, (x1 + half) >> shift, (y1 + half) >> shift};
}

void TSpatialIndex::Insert(TInternalGraphicControl* control) {
  if (FDeferring) {
    FNoted.push_back(control);
    control->FIndexLevel = BulkLevel;
    control->FIndexPosition = static_cast<uint32_t>(FNoted.size() - 1);
  } else {
    InsertInCell(control);
  }
  ++FCount;
  ++FChanges;
}

void TSpatialIndex::InsertInCell(TInternalGraphicControl* control) {
  const QRect r = control->BoundsRect();
  int level = 0;
  int64_t cx = 0, cy = 0;
  Place(r, level, cx, cy);
  const uint64_t key = CellKey(cx, cy);
  TBucket& bucket = FLevels[static_cast<std::size_t>(level)].Cells[key];
  bucket.push_back({control, r, StackingKey(control->FZ)});
  control->FIndexLevel = level;
  control->FIndexCell = key;
  control->FIndexPosition = static_cast<uint32_t>(bucket.size() - 1);
  ++FLevels[static_cast<std::size_t>(level)].Count;
}

bool TSpatialIndex::IsNoted(const TInternalGraphicControl* control) const {
  // A packed control keeps the place it had among the noted ones, where another control may stand now.
  return control->FIndexPosition < FNoted.size() && FNoted[control->FIndexPosition] == control;
}

TSpatialIndex::TEntry& TSpatialIndex::PackedEntryOf(const TInternalGraphicControl* control) {
  if (control->FIndexCell < FPackedCount && Packed()[control->FIndexCell].Entry.Control == control)
    return Packed()[control->FIndexCell].Entry;
  // The rectangle has not changed since the control was filed (it leaves the index first).
  const uint64_t key = PackedKey(control->BoundsRect());
  const std::size_t level = key >> LevelShift;
  TPackedEntry* end = Packed().data() + FPackedLevelStart[level + 1];
  TPackedEntry* it = std::lower_bound(Packed().data() + FPackedLevelStart[level], end, key,
                                      [](const TPackedEntry& e, uint64_t k) { return e.Key < k; });
  for (; it != end && it->Key == key; ++it)
    if (it->Entry.Control == control) return it->Entry;
  throw std::logic_error("A control is missing from the spatial index.");
}

void TSpatialIndex::Remove(TInternalGraphicControl* control) {
  const int where = control->FIndexLevel;
  if (where < 0) return;
  if (where == BulkLevel) {
    if (IsNoted(control)) {
      TInternalGraphicControl* last = FNoted.back();
      FNoted[control->FIndexPosition] = last;
      last->FIndexPosition = control->FIndexPosition;
      FNoted.pop_back();
    } else {
      PackedEntryOf(control).Control = nullptr;
      ++FPackedHoles;
    }
  } else {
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
  control->FIndexLevel = -1;
  --FCount;
  ++FChanges;
}

void TSpatialIndex::Restack(TInternalGraphicControl* control) {
  if (control->FIndexLevel < 0) return;
  if (control->FIndexLevel != BulkLevel) {
    FLevels[static_cast<std::size_t>(control->FIndexLevel)].Cells.find(control->FIndexCell)->second[control->FIndexPosition].Stacking =
        StackingKey(control->FZ);
  } else if (!IsNoted(control)) {
    PackedEntryOf(control).Stacking = StackingKey(control->FZ);
  }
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
  FPackedCount = FPackedCapacity = 0;
  FSpare.reset();
  FSpareCapacity = 0;
  FPackedLevelStart = {};
  FPackedHoles = 0;
  FNoted = {};
  FDeferring = false;
  FCount = 0;
  ++FChanges;
}

void TSpatialIndex::Defer() { FDeferring = true; }

void TSpatialIndex::File(TEventPacer& pacer) noexcept {
  FDeferring = false;
  try {
    if (WorthPacking()) {
      Pack(pacer);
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

TPageBuffer TSpatialIndex::TakeBuffer(std::size_t count, std::size_t& capacity) {
  if (FSpare && FSpareCapacity >= count) {
    capacity = std::exchange(FSpareCapacity, 0);
    return std::move(FSpare);
  }
  FSpare.reset();
  FSpareCapacity = 0;
  capacity = count;
  return AllocatePageBuffer(count * sizeof(TPackedEntry), TPageRequest::AsWritten);
}

bool TSpatialIndex::Pack(TEventPacer& pacer) {
  // The new array is gathered beside the index, which goes on answering queries while control is
  // handed over; should the index change meanwhile, the packing is given up.
  const uint64_t changes = FChanges;
  const auto poll = [&] {
    pacer.Look();
    return FChanges == changes;
  };
  const auto count = static_cast<std::size_t>(FCount);
  std::size_t capacity = 0;
  TPageBuffer bytes = TakeBuffer(count, capacity);
  auto* packed = reinterpret_cast<TPackedEntry*>(bytes.get());
  std::size_t next = 0;
  const auto add = [&](const TEntry& entry) {
    ::new (static_cast<void*>(packed + next++)) TPackedEntry{PackedKey(entry.Rect), entry};
    return next % PollEvery != 0 || poll();
  };
  const auto giveUp = [&] {
    FSpare = std::move(bytes);
    FSpareCapacity = capacity;
    return false;
  };
  for (const TPackedEntry& entry : Packed())
    if (entry.Entry.Control && !add(entry.Entry)) return giveUp();
  for (const TLevel& level : FLevels)
    for (const auto& [key, bucket] : level.Cells)
      for (const TEntry& entry : bucket)
        if (!add(entry)) return giveUp();
  for (TInternalGraphicControl* control : FNoted)
    if (!add({control, control->BoundsRect(), StackingKey(control->FZ)})) return giveUp();

  // The sort's scratch space is the old array when it is large enough: then nothing hands over until
  // the new array has taken its place. Fresh memory is slower to come: the sort hands over then.
  TPageBuffer scratch;
  std::size_t scratchCapacity = 0;
  const bool scratchIsTheIndex = FPacked && FPackedCapacity >= count;
  if (scratchIsTheIndex) {
    scratch = std::move(FPacked);
    scratchCapacity = FPackedCapacity;
  } else {
    try {
      scratch = AllocatePageBuffer(count * sizeof(TPackedEntry), TPageRequest::AsWritten);
      scratchCapacity = count;
    } catch (const std::bad_alloc&) {
      std::sort(packed, packed + count, [](const TPackedEntry& a, const TPackedEntry& b) { return a.Key < b.Key; });
    }
  }
  if (scratch) {
    const TPackedEntry* sorted = scratchIsTheIndex ? SortByKey(packed, reinterpret_cast<TPackedEntry*>(scratch.get()), count, [] { return true; })
                                                   : SortByKey(packed, reinterpret_cast<TPackedEntry*>(scratch.get()), count, poll);
    if (!sorted) return giveUp();
    if (sorted != packed) {
      bytes.swap(scratch);
      std::swap(capacity, scratchCapacity);
    }
  }

  for (TLevel& level : FLevels) {
    for (const auto& [key, bucket] : level.Cells)
      for (const TEntry& entry : bucket) entry.Control->FIndexLevel = BulkLevel;
    level.Cells.clear();
    level.Count = 0;
  }
  FNoted = {};
  FPacked = std::move(bytes);
  FPackedCount = count;
  FPackedCapacity = capacity;
  ++FChanges;
  FSpare = std::move(scratch);
  FSpareCapacity = scratchCapacity;
  FPackedHoles = 0;
  const std::span<TPackedEntry> entries = Packed();
  for (int l = 0; l <= Levels; ++l)
    FPackedLevelStart[static_cast<std::size_t>(l)] = static_cast<uint32_t>(
        std::lower_bound(entries.begin(), entries.end(), static_cast<uint64_t>(l) << LevelShift,
                         [](const TPackedEntry& e, uint64_t k) { return e.Key < k; }) -
        entries.begin());
  // Each control learns its place, so that it leaves the array without a search; until then (control is
  // handed over meanwhile) it is found by its cell.
  for (std::size_t i = 0; i < count; ++i) {
    if (TInternalGraphicControl* control = entries[i].Entry.Control) control->FIndexCell = i;
    if (i % PollEvery == 0) pacer.Look();
  }
  return true;
}

void TSpatialIndex::QueryPoint(QPoint point, std::vector<TInternalGraphicControl*>& out) const {
  Query(point.x(), point.y(), point.x(), point.y(), QRect(point, QSize(1, 1)), true,
        [&out](TInternalGraphicControl* control, uint64_t) { out.push_back(control); });
}

void TSpatialIndex::QueryRect(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const {
  if (rect.isEmpty()) return;
  Query(rect.left(), rect.top(), rect.right(), rect.bottom(), rect, false,
        [&out](TInternalGraphicControl* control, uint64_t) { out.push_back(control); });
}

void TSpatialIndex::QueryRectBackToFront(const QRect& rect, std::vector<TInternalGraphicControl*>& out) const {
  TBackToFront query(*this, rect);
  while (!query.Step(out)) {
  }
}

TSpatialIndex::TBackToFront::TBackToFront(const TSpatialIndex& index, const QRect& rect) : FIndex(&index), FRect(rect) {}
TSpatialIndex::TBackToFront::TBackToFront(TBackToFront&&) noexcept = default;
TSpatialIndex::TBackToFront& TSpatialIndex::TBackToFront::operator=(TBackToFront&&) noexcept = default;
TSpatialIndex::TBackToFront::~TBackToFront() = default;

namespace {

// Fewer controls than this are found, sorted and listed in one step.
constexpr std::size_t OneStepControls = std::size_t{1} << 16;
// Packed entries looked at in one step of a gathering: a few milliseconds' work.
constexpr std::size_t GatherEvery = std::size_t{1} << 16;

}  // namespace

bool TSpatialIndex::TBackToFront::Prepare() {
  if (FNext < 0) {
    // The places in the stacking order come with the controls, so that they are sorted without reading
    // one. The buffers are not cleared first: only the pages written take memory. The packed array is
    // walked a part per step; should the index change in between, the gathering starts again.
    const auto take = [this](TInternalGraphicControl* control, uint64_t stacking) { FFound[FCount++] = {stacking, control}; };
    const QRect& r = FRect;
    if (FFound && FIndex->FChanges != FChanges) {
      FFound.reset();
      FCount = 0;
    }
    if (!FFound) {
      FFound.reset(new TStacked[static_cast<std::size_t>(FIndex->FCount)]);
      FChanges = FIndex->FChanges;
      FLevel = r.isEmpty() ? Levels : 0;
      FFrom = 0;
      if (!r.isEmpty()) FIndex->QueryLoose(r.left(), r.top(), r.right(), r.bottom(), r, false, take);
    }
    for (std::size_t budget = GatherEvery; FLevel < Levels; ++FLevel, FFrom = 0) {
      const auto level = static_cast<std::size_t>(FLevel);
      const std::size_t size = FIndex->FPackedLevelStart[level + 1] - FIndex->FPackedLevelStart[level];
      const std::size_t from = FFrom;
      FFrom = FIndex->QueryPacked(FLevel, r.left(), r.top(), r.right(), r.bottom(), r, false, from, budget, take);
      if (FFrom < size) return true;
      budget -= std::min(budget, FFrom - from);
      if (budget == 0) {
        ++FLevel;
        FFrom = 0;
        return true;
      }
    }
    FIndex = nullptr;
    FPos = 0;
    if (FCount < OneStepControls) {
      std::sort(FFound.get(), FFound.get() + FCount, [](const TStacked& a, const TStacked& b) { return a.Key < b.Key; });
      FNext = Listing;
      return false;
    }
    FSpare.reset(new TStacked[FCount]);
    FDigitCounts.assign(SortDigits * DigitValues, 0);
    FNext = 0;
    return true;
  }
  // The sort, GatherEvery entries a step: the digits counted, then the entries moved by each digit.
  const std::size_t last = std::min(FCount, FPos + GatherEvery);
  if (FNext == 0) {
    CountDigits(FFound.get(), FPos, last, FDigitCounts.data());
  } else if (FNext < Listing) {
    const auto digit = static_cast<std::size_t>(FNext - 1);
    if (FPos == 0 && !StartDigit(FDigitCounts.data(), digit, FCount, FFound[0].Key)) {
      ++FNext;
      return true;
    }
    MoveByDigit(FFound.get(), FSpare.get(), FPos, last, FDigitCounts.data(), digit);
    if (last == FCount) FFound.swap(FSpare);
  } else {
    return false;
  }
  FPos = last == FCount ? 0 : last;
  if (FPos == 0) ++FNext;
  return true;
}

template <class Take>
void TSpatialIndex::Query(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point, Take&& take) const {
  QueryLoose(x0, y0, x1, y1, exact, point, take);
  for (int l = 0; l < Levels; ++l) QueryPacked(l, x0, y0, x1, y1, exact, point, 0, SIZE_MAX, take);
}

template <class Take>
void TSpatialIndex::QueryLoose(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point, Take&& take) const {
  const auto meets = [&](const QRect& rect) { return point ? rect.contains(exact.topLeft()) : rect.intersects(exact); };
  for (TInternalGraphicControl* control : FNoted)
    if (meets(control->BoundsRect())) take(control, StackingKey(control->FZ));
  const auto collect = [&](const TBucket& bucket) {
    for (const TEntry& entry : bucket)
      if (meets(entry.Rect)) take(entry.Control, entry.Stacking);
  };
  for (int l = 0; l < Levels; ++l) {
    const TLevel& level = FLevels[static_cast<std::size_t>(l)];
    if (level.Count == 0) continue;
    const TCellRange cells = CellsFor(l, x0, y0, x1, y1);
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
}

template <class Take>
std::size_t TSpatialIndex::QueryPacked(int l, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const QRect& exact, bool point,
                                       std::size_t from, std::size_t most, Take&& take) const {
  const TPackedEntry* begin = Packed().data() + FPackedLevelStart[static_cast<std::size_t>(l)];
  const TPackedEntry* end = Packed().data() + FPackedLevelStart[static_cast<std::size_t>(l) + 1];
  const auto size = static_cast<std::size_t>(end - begin);
  if (size == 0) return 0;
  const auto collect = [&](const TEntry& entry) {
    if (entry.Control && (point ? entry.Rect.contains(exact.topLeft()) : entry.Rect.intersects(exact))) take(entry.Control, entry.Stacking);
  };
  const TCellRange cells = CellsFor(l, x0, y0, x1, y1);
  const int64_t y0Cell = std::clamp(cells.Y0, -CoordinateBias, CoordinateMax), y1Cell = std::clamp(cells.Y1, -CoordinateBias, CoordinateMax);
  const int64_t x0Cell = std::clamp(cells.X0, -CoordinateBias, CoordinateMax), x1Cell = std::clamp(cells.X1, -CoordinateBias, CoordinateMax);
  // Within a level the cells run column by column: each column of the query is one stretch, found by
  // bisection, unless the query spans so many columns that walking the whole level costs less.
  if (static_cast<uint64_t>(x1Cell - x0Cell + 1) * static_cast<uint64_t>(std::bit_width(size)) > size) {
    const std::size_t stop = size - from > most ? from + most : size;
    for (const TPackedEntry* it = begin + from; it != begin + stop; ++it) {
      const int64_t kx = KeyColumn(it->Key), ky = KeyRow(it->Key);
      if (kx >= x0Cell && kx <= x1Cell && ky >= y0Cell && ky <= y1Cell) collect(it->Entry);
    }
    return stop;
  }
  for (int64_t cx = x0Cell; cx <= x1Cell; ++cx) {
    const uint64_t last = PackedKey(l, cx, y1Cell);
    const TPackedEntry* it =
        std::lower_bound(begin, end, PackedKey(l, cx, y0Cell), [](const TPackedEntry& e, uint64_t key) { return e.Key < key; });
    for (; it != end && it->Key <= last; ++it) collect(it->Entry);
  }
  return size;
}

}  // namespace strovex
