#include "jobs/TDrvCommandList.h"

#include <stdexcept>
#include <string>

namespace strovex {

TDrvCommandRec* TDrvCommandList::AddCommand() {
  FItems.push_back(std::make_unique<TDrvCommandRec>());
  return FItems.back().get();
}

void TDrvCommandList::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

void TDrvCommandList::DeleteCommand(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
}

TDrvCommandRec* TDrvCommandList::GetCommand(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].get();
}

void TDrvCommandList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace strovex
