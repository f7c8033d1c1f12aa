#pragma once
// Manual machine commands attached to a vertex or drill point, emitted before its move.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/InlineVector.h"

namespace strovex {

// Every job command takes at most three values: they are held in place.
using TCommandParams = TInlineVector<double, 3>;

class THandCommand {
 public:
  uint8_t CommandId = 0;  // an id of the job command table
  TCommandParams Params;

  THandCommand() = default;
  THandCommand(uint8_t id, std::span<const double> values) : CommandId(id), Params(values.begin(), values.end()) {}

  void SetCommandId(uint8_t id) { CommandId = id; }
  void AssignCommand(const THandCommand& source) { *this = source; }
  // "<name> <params>", the parameters in shortest "." notation joined by ",".
  std::string GetText() const;
  // The same text appended to text.
  void AppendText(std::string& text) const;
};

// A manual command as a piece of a generated line (LineText.h).
inline void AppendPiece(std::string& text, const THandCommand& command) { command.AppendText(text); }

// An owned, ordered list of manual commands.
class TAdditionalList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  THandCommand& Commands(int index) { return FItems.at(static_cast<std::size_t>(index)); }
  const THandCommand& Commands(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  const std::vector<THandCommand>& Items() const { return FItems; }

  // Inserts at the front; a PowerXYZ command goes before the last command of a non-empty list.
  THandCommand& AddCommand(uint8_t id, std::span<const double> values);
  // Updates the first command with this id, or adds one.
  THandCommand& SetOrAddCommand(uint8_t id, std::span<const double> values);
  // Updates the first command with this id, or appends one (keeps the order in which ids arrive).
  THandCommand& SetOrAppendCommand(uint8_t id, std::span<const double> values);
  bool RemoveCommand(uint8_t id);
  void DeleteCommand(int index);
  void Clear() { FItems.clear(); }
  void AppendCopies(const TAdditionalList& other);

 private:
  THandCommand* Find(uint8_t id);
  std::vector<THandCommand> FItems;
};

}  // namespace strovex
