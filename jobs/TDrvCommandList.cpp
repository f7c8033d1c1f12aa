/*
 * Records sit in fixed blocks of BlockRecords each, found by shifting and masking the index, so
 * appending never moves a record. Clear drops the records, the blocks and the parameter pool's
 * current chunk.
 */
#include "jobs/TDrvCommandList.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace strovex {

TDrvCommandRec* TDrvCommandList::AddCommand() {
  // The list is full when every block is used: at 4096 records with one block, a second block is
  // added.
  if (FCount == static_cast<int>(FBlocks.size()) * BlockRecords)
    FBlocks.push_back(std::make_unique<TDrvCommandRec[]>(BlockRecords));
  return &At(FCount++);
}

void TDrvCommandList::Clear() {
  for (int i = FCount - 1; i >= 0; --i) At(i) = TDrvCommandRec();
  FCount = 0;
  FBlocks.clear();
  FParams.Reset();
}

void TDrvCommandList::DeleteCommand(int index) {
  CheckIndex(index);
  for (int i = index; i + 1 < FCount; ++i) At(i) = std::move(At(i + 1));
  At(--FCount) = TDrvCommandRec();
}

TDrvCommandRec* TDrvCommandList::GetCommand(int index) const {
  CheckIndex(index);
  return &At(index);
}

void TDrvCommandList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace strovex
