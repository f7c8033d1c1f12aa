#pragma once
// Parsed job commands and the list that owns them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "jobs/TSharedArray.h"

namespace strovex {

// Port words, one per motor step.
using TDynDataArray = TSharedArray<uint32_t>;
using TRealArray = TSharedArray<double>;

// One parsed command. A copy shares Params and Pulses with the record copied: writing an item
// through the copy changes the original's item too. Delay sits before the arrays so that a record
// takes three words.
struct TDrvCommandRec {
  uint8_t Id = 0;
  int32_t Delay = 0;      // microseconds between two steps; 0 until prepared
  TRealArray Params;      // in file order; empty for commands without parameters
  TDynDataArray Pulses;   // one port word per step; empty until prepared
};

inline void CopyCommandRec(const TDrvCommandRec& source, TDrvCommandRec& dest) { dest = source; }

// The commands of a job in file order; owns its records. The records lie side by side in blocks and
// their parameters in shared chunks, so a line costs no allocation of its own. A record stays where
// it is while commands are appended; deleting one moves those after it.
class TDrvCommandList {
 public:
  TDrvCommandList() = default;
  TDrvCommandList(const TDrvCommandList&) = delete;
  TDrvCommandList& operator=(const TDrvCommandList&) = delete;

  // Appends a new zero-filled record and returns it.
  TDrvCommandRec* AddCommand();
  // A zero-filled parameter array for a record of this list, cut from the list's shared chunks.
  TRealArray NewParams(std::size_t count) { return FParams.Allocate(count); }
  // Deletes every command, from the last to the first.
  void Clear();
  void DeleteCommand(int index);
  // The record at index; an index out of range raises "List index out of bounds (n)".
  TDrvCommandRec* GetCommand(int index) const;
  int Count() const { return FCount; }

 private:
  static constexpr int BlockShift = 12;
  static constexpr int BlockRecords = 1 << BlockShift;
  void CheckIndex(int index) const;
  TDrvCommandRec& At(int index) const {
    return FBlocks[static_cast<std::size_t>(index >> BlockShift)][static_cast<std::size_t>(index & (BlockRecords - 1))];
  }
  std::vector<std::unique_ptr<TDrvCommandRec[]>> FBlocks;  // BlockRecords records each
  int FCount = 0;
  TSharedArrayPool<double> FParams;
};

}  // namespace strovex
