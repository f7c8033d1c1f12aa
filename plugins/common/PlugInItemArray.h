#pragma once
// The item array an import plug-in hands the editor from GetPolylines, and its return through FreeMemory
// and ReleaseItems.
// Both use the plug-in's own allocator: memory a plug-in hands out is freed only by that plug-in.
//
// The plug-in keeps account of every array it handed out, so that FreeMemory frees only what it handed
// out and ReleaseItems (see PlugInInterface.h) can take items back while the host copies them: each item
// by itself, or the leading points of a long item while it is still being copied. A huge drawing thus
// never stands in memory twice, once in the plug-in's items and once in the editor's document.

#include <cstdint>

#include "plugins/common/PlugInInterface.h"
#include "plugins/common/PointSlabs.h"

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
  // Gives the item room for count points in place of any it had, and returns it. The points are not
  // cleared: the caller writes every one of them. A short array is cut from a block shared with the
  // arrays made before and after it (PointSlabs.h); a large one lies in pages of its own, which can go
  // back to the system while the host copies it.
  PlugInPoint* AllocatePoints(uint32_t index, uint32_t count);
  // GetPolylines' outputs: *count := Count(); *items := the array, which then belongs to the host until
  // its FreeMemory. With no items nothing is allocated and *items stays as the host set it. When the
  // array cannot be accounted for (std::bad_alloc) the outputs are left as they were and the array
  // stays this object's.
  void HandOver(PlugInItem** items, uint32_t* count);

 private:
  PlugInItem* FItems = nullptr;
  uint32_t FCount = 0;
  TPointSlabs FSlabs;
};

// FreeMemory's work. When *items is an array this plug-in handed out and count is not 0, the points of
// its items not given back yet are freed, then the array. Anything else is passed over: a pointer this
// plug-in did not hand out is never freed. *items is not reset.
void FreePlugInItems(PlugInItem** items, uint32_t count) noexcept;

// ReleaseItems' work. When *items points into an array this plug-in handed out, the count records from
// there are items given back: their points are freed (an item given back before is passed over); the
// array stays until FreePlugInItems. Otherwise each record is the host's own and names the leading
// points of an item not yet given back, by the item's Points and the number of points read: the whole
// pages among those points may go back to the system at once, the rest of the item stays. Anything
// else is passed over. *items is not reset.
void ReleasePlugInItems(PlugInItem** items, uint32_t count) noexcept;

}  // namespace strovex
