#include "plugins/common/PlugInItemArray.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>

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

// An array in the host's hands. An item given back has no points left (FreePoints), so a second
// return of it frees nothing.
struct THandedOut {
  PlugInItem* Items;
  uint32_t Count;
  uint32_t Partial = 0;  // the item whose leading points the host named last

  bool Holds(const PlugInItem* record) const {
    return !std::less<const PlugInItem*>()(record, Items) && std::less<const PlugInItem*>()(record, Items + Count);
  }
};

// The arrays of this plug-in in the host's hands: one while an import runs. A list, so that accounting
// for an array takes one allocation of its own, made before the host is told of the array.
std::list<THandedOut>& HandedOut() {
  static std::list<THandedOut> arrays;
  return arrays;
}

void GiveBackItems(THandedOut& array, uint32_t first, uint32_t count) noexcept {
  const uint32_t end = first + std::min(count, array.Count - first);
  for (uint32_t i = first; i < end; ++i) FreePoints(array.Items[i]);
}

// The host has read the leading points of the item whose points record names; those whole pages go.
void ReleaseLeadingPoints(const PlugInItem& record) noexcept {
  if (!record.Points) return;
  for (THandedOut& array : HandedOut()) {
    // The host copies the items in order: the item is looked for from the one named last onward.
    uint32_t step = 0;
    while (step < array.Count && array.Items[(array.Partial + step) % array.Count].Points != record.Points) ++step;
    if (step == array.Count) continue;
    array.Partial = (array.Partial + step) % array.Count;
    const PlugInItem& item = array.Items[array.Partial];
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
  if (FCount > 0) HandedOut().push_back({FItems, FCount});
  *count = FCount;
  if (FCount > 0) *items = FItems;
  FItems = nullptr;
  FCount = 0;
}

void FreePlugInItems(PlugInItem** items, uint32_t count) noexcept {
  if (!items || !*items || count == 0) return;
  std::list<THandedOut>& arrays = HandedOut();
  const auto array = std::find_if(arrays.begin(), arrays.end(), [&](const THandedOut& a) { return a.Items == *items; });
  if (array == arrays.end()) return;
  GiveBackItems(*array, 0, array->Count);
  FreeItems(array->Items, array->Count);
  arrays.erase(array);
}

void ReleasePlugInItems(PlugInItem** items, uint32_t count) noexcept {
  if (!items || !*items || count == 0) return;
  std::list<THandedOut>& arrays = HandedOut();
  const auto array = std::find_if(arrays.begin(), arrays.end(), [&](const THandedOut& a) { return a.Holds(*items); });
  if (array == arrays.end()) {
    for (uint32_t i = 0; i < count; ++i) ReleaseLeadingPoints((*items)[i]);
    return;
  }
  GiveBackItems(*array, static_cast<uint32_t>(*items - array->Items), count);
}

}  // namespace strovex
