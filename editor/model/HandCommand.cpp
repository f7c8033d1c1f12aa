#include "editor/model/HandCommand.h"

#include <algorithm>
#include <stdexcept>

#include "jobs/JobCommandTable.h"

namespace strovex {

std::string THandCommand::GetText() const {
  std::string text;
  AppendText(text);
  return text;
}

void THandCommand::AppendText(std::string& text) const {
  text += GetCommandById(CommandId).Name;
  text += ' ';
  AppendParamsText(text, Params);
}

THandCommand& TAdditionalList::AddCommand(uint8_t id, std::span<const double> values) {
  auto position = FItems.begin();
  if (id == cmdPowerXYZ && !FItems.empty()) position = FItems.end() - 1;
  return *FItems.insert(position, THandCommand(id, values));
}

THandCommand* TAdditionalList::Find(uint8_t id) {
  auto found = std::find_if(FItems.begin(), FItems.end(), [id](const THandCommand& c) { return c.CommandId == id; });
  return found == FItems.end() ? nullptr : &*found;
}

THandCommand& TAdditionalList::SetOrAddCommand(uint8_t id, std::span<const double> values) {
  if (THandCommand* existing = Find(id)) {
    existing->Params.assign(values.begin(), values.end());
    return *existing;
  }
  return AddCommand(id, values);
}

THandCommand& TAdditionalList::SetOrAppendCommand(uint8_t id, std::span<const double> values) {
  if (THandCommand* existing = Find(id)) {
    existing->Params.assign(values.begin(), values.end());
    return *existing;
  }
  return FItems.emplace_back(id, values);
}

bool TAdditionalList::RemoveCommand(uint8_t id) {
  auto found = std::find_if(FItems.begin(), FItems.end(), [id](const THandCommand& c) { return c.CommandId == id; });
  if (found == FItems.end()) return false;
  FItems.erase(found);
  return true;
}

void TAdditionalList::DeleteCommand(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  FItems.erase(FItems.begin() + index);
}

void TAdditionalList::AppendCopies(const TAdditionalList& other) {
  FItems.insert(FItems.end(), other.FItems.begin(), other.FItems.end());
}

}  // namespace strovex
