#pragma once
// Manual machine commands attached to a vertex or drill point, emitted before its move.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// Where SetCommand puts a command the list does not hold yet: where AddCommand puts it, or at the end.
enum class TNewCommandPlace { Added, Appended };

// An owned, ordered list of manual commands, one word in size. A drawing keeps one per vertex, and
// with the power options on nearly every vertex holds exactly one small command (PowerXYZ with values
// 0 and 1): such a list packs that command into its word. Any other list keeps its commands in a
// vector on the heap. A packed list turns into a vector as soon as it hands out a reference to a
// command (Commands, AddCommand, SetOrAddCommand, SetOrAppendCommand) and stays one, so a reference
// stays valid exactly as long as with a plain vector of commands.
class TAdditionalList {
 public:
  TAdditionalList() = default;
  TAdditionalList(const TAdditionalList& other);
  TAdditionalList(TAdditionalList&& other) noexcept;
  TAdditionalList& operator=(const TAdditionalList& other);
  TAdditionalList& operator=(TAdditionalList&& other) noexcept;
  ~TAdditionalList() {
    if (FWord != 0) Clear();
  }

  int Count() const;
  // Without the call Count makes: a drawing has millions of lists, nearly all empty.
  bool Empty() const { return FWord == 0 || Count() == 0; }
  THandCommand& Commands(int index) { return Vector().at(static_cast<std::size_t>(index)); }
  const THandCommand& Commands(int index) const { return Vector().at(static_cast<std::size_t>(index)); }
  // Calls visit with each command's id and text in order, without turning a packed list into a
  // vector; the text is valid during the call.
  template <class Visit>
  void ForEachText(Visit&& visit) const {
    std::string text;
    if (IsPacked()) {
      const uint8_t id = AppendPackedText(text);
      visit(id, std::string_view(text));
    } else if (const std::vector<THandCommand>* items = Heap()) {
      for (const THandCommand& command : *items) {
        text.clear();
        command.AppendText(text);
        visit(command.CommandId, std::string_view(text));
      }
    }
  }
  // Calls visit with each command in order, without turning a packed list into a vector.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (IsPacked()) {
      visit(static_cast<const THandCommand&>(Unpacked()));
    } else if (const std::vector<THandCommand>* items = Heap()) {
      for (const THandCommand& command : *items) visit(command);
    }
  }

  // Inserts at the front; a PowerXYZ command goes before the last command of a non-empty list.
  THandCommand& AddCommand(uint8_t id, std::span<const double> values);
  // Updates the first command with this id, or adds one.
  THandCommand& SetOrAddCommand(uint8_t id, std::span<const double> values) {
    return Commands(SetCommand(id, values, TNewCommandPlace::Added));
  }
  // Updates the first command with this id, or appends one (keeps the order in which ids arrive).
  THandCommand& SetOrAppendCommand(uint8_t id, std::span<const double> values) {
    return Commands(SetCommand(id, values, TNewCommandPlace::Appended));
  }
  // SetOrAddCommand or SetOrAppendCommand without handing the command out: returns its index.
  int SetCommand(uint8_t id, std::span<const double> values, TNewCommandPlace place);
  bool RemoveCommand(uint8_t id);
  void DeleteCommand(int index);
  void Clear();
  void AppendCopies(const TAdditionalList& other);

 private:
  bool IsPacked() const { return (FWord & PackedTag) != 0; }
  std::vector<THandCommand>* Heap() const;
  std::vector<THandCommand>& Vector() const;
  THandCommand Unpacked() const;
  // Appends the packed command's text; returns its id.
  uint8_t AppendPackedText(std::string& text) const;
  bool TryPack(uint8_t id, std::span<const double> values);
  void ReleaseIfEmpty();

  // 0: empty. Low bit set: one packed command, its parameter count in bits 1-2, its id in bits 8-15
  // and its parameters, whole numbers from -32768 to 32767, as 16 bits each from bit 16 on.
  // Otherwise the address of the heap vector. Turning a packed list into a vector changes no
  // command, so it is allowed on a const list too.
  static constexpr uint64_t PackedTag = 1;
  mutable uint64_t FWord = 0;
};

}  // namespace strovex
