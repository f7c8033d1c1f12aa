#include "plugins/common/PlugInItemArray.h"

#include <stdexcept>
#include <string>

namespace strovex {

TPlugInItemArray::TPlugInItemArray(uint32_t count) : FCount(count) {
  if (count > 0) FItems = new PlugInItem[count]();
}

TPlugInItemArray::~TPlugInItemArray() {
  PlugInItem* items = FItems;
  FreePlugInItems(&items, FCount);
}

PlugInItem& TPlugInItemArray::operator[](uint32_t index) {
  if (index >= FCount) throw std::out_of_range("Item " + std::to_string(index) + " is past the item array.");
  return FItems[index];
}

PlugInPoint* TPlugInItemArray::AllocatePoints(uint32_t index, uint32_t count) {
  PlugInItem& item = (*this)[index];
  PlugInPoint* points = count > 0 ? new PlugInPoint[count]() : nullptr;
  delete[] item.Points;
  item.Points = points;
  item.PointCount = count;
  return points;
}

void TPlugInItemArray::HandOver(PlugInItem** items, uint32_t* count) {
  *count = FCount;
  if (FCount > 0) *items = FItems;
  FItems = nullptr;
  FCount = 0;
}

void FreePlugInItems(PlugInItem** items, uint32_t count) noexcept {
  if (!items || !*items || count == 0) return;
  for (uint32_t i = 0; i < count; ++i) delete[] (*items)[i].Points;
  delete[] *items;
}

}  // namespace strovex
