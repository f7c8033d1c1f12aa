#include "plugins/common/PlugInItemArray.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MemoryPages.h"
#include "plugins/common/PointSlabs.h"

namespace strovex {

namespace {

std::size_t PointBytes(uint32_t count) { return std::size_t{count} * sizeof(PlugInPoint); }

void FreePoints(PlugInItem& item) noexcept {
  if (item.Points && CutFromSlab(item.PointCount))
    FreeSlabPoints(item.Points);
  else if (item.Points)
    PageBufferFreeFor(PointBytes(item.PointCount))(reinterpret_cast<char*>(item.Points));
  item.Points = nullptr;
  item.PointCount = 0;
}

std::size_t ItemBytes(uint32_t count) { return std::size_t{count} * sizeof(PlugInItem); }

// count items, every field zero. A large array lies in pages of its own, which the system hands out
// cleared as they are first written: nothing clears millions of items at once before they are made.
PlugInItem* AllocateItems(uint32_t count) {
  char* items = AllocatePageBuffer(ItemBytes(count), TPageRequest::AsWritten).release();
  if (PageBufferFreeFor(ItemBytes(count)).MappedBytes == 0) std::memset(items, 0, ItemBytes(count));
  return reinterpret_cast<PlugInItem*>(items);
}

void FreeItems(PlugInItem* items, uint32_t count) noexcept {
  PageBufferFreeFor(ItemBytes(count))(reinterpret_cast<char*>(items));
}

// An array in the host's hands, and which of its items came back.
struct THandedOut {
  PlugInItem* Items;
  uint32_t Count;
  uint32_t Remaining;
  std::vector<bool> Back;
  uint32_t Partial = 0;  // the item whose leading points the host named last

  bool Holds(const PlugInItem* record) const {
    return !std::less<const PlugInItem*>()(record, Items) && std::less<const PlugInItem*>()(record, Items + Count);
  }
};

// The arrays of this plug-in in the host's hands: one while an import runs.
std::vector<THandedOut>& HandedOut() {
  static std::vector<THandedOut> arrays;
  return arrays;
}

void GiveBackItems(THandedOut& array, uint32_t first, uint32_t count) noexcept {
  const uint32_t end = first + std::min(count, array.Count - first);
  for (uint32_t i = first; i < end; ++i) {
    if (array.Back[i]) continue;
    FreePoints(array.Items[i]);
    array.Back[i] = true;
    --array.Remaining;
  }
}

// The host has read the leading points of the item whose points record names; those whole pages go.
void ReleaseLeadingPoints(const PlugInItem& record) noexcept {
  if (!record.Points) return;
  for (THandedOut& array : HandedOut()) {
    const auto names = [&](uint32_t i) { return !array.Back[i] && array.Items[i].Points == record.Points; };
    uint32_t index = array.Partial;
    if (index >= array.Count || !names(index)) {
      index = 0;
      while (index < array.Count && !names(index)) ++index;
      if (index == array.Count) continue;
      array.Partial = index;
    }
    const PlugInItem& item = array.Items[index];
    ReleaseLeadingPages(reinterpret_cast<char*>(item.Points), PointBytes(item.PointCount),
                        PointBytes(std::min(record.PointCount, item.PointCount)));
    return;
  }
}

}  // namespace

TPlugInItemArray::TPlugInItemArray(uint32_t count) : FCount(count) {
  if (count > 0) FItems = AllocateItems(count);
}

TPlugInItemArray::~TPlugInItemArray() {
  for (uint32_t i = 0; i < FCount; ++i) FreePoints(FItems[i]);
  if (FItems) FreeItems(FItems, FCount);
}

PlugInItem& TPlugInItemArray::operator[](uint32_t index) {
  if (index >= FCount) throw std::out_of_range("Item " + std::to_string(index) + " is past the item array.");
  return FItems[index];
}

PlugInPoint* TPlugInItemArray::AllocatePoints(uint32_t index, uint32_t count) {
  PlugInItem& item = (*this)[index];
  FreePoints(item);
  if (count == 0) return nullptr;
  // The writer fills a large array a part at a time, handing control to the event loop in between.
  item.Points = CutFromSlab(count) ? FSlabs.Cut(count)
                                   : reinterpret_cast<PlugInPoint*>(
                                         AllocatePageBuffer(PointBytes(count), TPageRequest::AsWritten).release());
  item.PointCount = count;
  return item.Points;
}

void TPlugInItemArray::HandOver(PlugInItem** items, uint32_t* count) {
  *count = FCount;
  if (FCount > 0) {
    HandedOut().push_back({FItems, FCount, FCount, std::vector<bool>(FCount)});
    *items = FItems;
  }
  FItems = nullptr;
  FCount = 0;
}

void FreePlugInItems(PlugInItem** items, uint32_t count) noexcept {
  if (!items || !*items || count == 0) return;
  std::vector<THandedOut>& arrays = HandedOut();
  const auto array = std::find_if(arrays.begin(), arrays.end(), [&](const THandedOut& a) { return a.Holds(*items); });
  if (array == arrays.end()) {
    for (uint32_t i = 0; i < count; ++i) ReleaseLeadingPoints((*items)[i]);
    return;
  }
  GiveBackItems(*array, static_cast<uint32_t>(*items - array->Items), count);
  if (array->Remaining > 0) return;
  FreeItems(array->Items, array->Count);
  arrays.erase(array);
}

}  // namespace strovex
