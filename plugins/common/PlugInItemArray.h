#pragma once
// The item array an import plug-in hands the editor from GetPolylines, and its release in FreeMemory.
// Both use the plug-in's own allocator: memory a plug-in hands out is freed only by that plug-in.

#include <cstdint>

#include "plugins/common/PlugInInterface.h"

namespace strovex {

// Owns the items and their point arrays until HandOver; an error while they are filled frees them all.
class TPlugInItemArray {
 public:
  // count items, every field zero (no points).
  explicit TPlugInItemArray(uint32_t count);
  ~TPlugInItemArray();
  TPlugInItemArray(const TPlugInItemArray&) = delete;
  TPlugInItemArray& operator=(const TPlugInItemArray&) = delete;

  uint32_t Count() const { return FCount; }
  PlugInItem& operator[](uint32_t index);
  // Gives the item count points, all zero, in place of any it had, and returns them.
  PlugInPoint* AllocatePoints(uint32_t index, uint32_t count);
  // GetPolylines' outputs: *count := Count(); *items := the array, which then belongs to the host until
  // FreeMemory. With no items nothing is allocated and *items stays as the host set it.
  void HandOver(PlugInItem** items, uint32_t* count);

 private:
  PlugInItem* FItems = nullptr;
  uint32_t FCount = 0;
};

// FreeMemory's work: the point arrays of the first count items of *items (null ones passed over), then,
// when count is not 0, the item array. *items is not reset.
void FreePlugInItems(PlugInItem** items, uint32_t count) noexcept;

}  // namespace strovex
