#pragma once
// Parsed job commands and the list that owns them.

#include <cstdint>
#include <memory>
#include <vector>

#include "jobs/TSharedArray.h"

namespace strovex {

// Port words, one per motor step.
using TDynDataArray = TSharedArray<uint32_t>;
using TRealArray = TSharedArray<double>;

// One parsed command. A copy shares Params and Pulses with the record copied: writing an item
// through the copy changes the original's item too.
struct TDrvCommandRec {
  uint8_t Id = 0;
  TRealArray Params;      // in file order; empty for commands without parameters
  int32_t Delay = 0;      // microseconds between two steps; 0 until prepared
  TDynDataArray Pulses;   // one port word per step; empty until prepared
};

inline void CopyCommandRec(const TDrvCommandRec& source, TDrvCommandRec& dest) { dest = source; }

// The commands of a job in file order; owns its records.
class TDrvCommandList {
 public:
  TDrvCommandList() = default;
  TDrvCommandList(const TDrvCommandList&) = delete;
  TDrvCommandList& operator=(const TDrvCommandList&) = delete;

  // Appends a new zero-filled record and returns it.
  TDrvCommandRec* AddCommand();
  // Deletes every command, from the last to the first.
  void Clear();
  void DeleteCommand(int index);
  // The record at index; an index out of range raises "List index out of bounds (n)".
  TDrvCommandRec* GetCommand(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  void CheckIndex(int index) const;
  std::vector<std::unique_ptr<TDrvCommandRec>> FItems;
};

}  // namespace strovex
