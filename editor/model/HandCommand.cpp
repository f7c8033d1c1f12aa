/*
 * Stores a vertex's manual commands in one 64-bit word: either the address of a heap vector of
 * commands or, when marked packed, a single command whose id and up to three whole 16-bit values
 * sit in the word itself. Reads decode a packed word in place. Vector turns the word into a heap
 * vector before any change, and SetCommand and AppendCopies try TryPack when the list is empty.
 * Removing the last command frees the vector, so an empty list is the word 0.
 */
#include "editor/model/HandCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "jobs/JobCommandTable.h"

namespace strovex {

// Alignment above 1 leaves the lowest bit of a vector's address zero.
static_assert(sizeof(TAdditionalList) == 8 && alignof(std::vector<THandCommand>) > 1 && sizeof(void*) <= sizeof(uint64_t));

namespace {

// Word layout: value count in bits 1–2, id in bits 8–15, and value i in the 16 bits from bit 16 +
// 16i.
constexpr int PackedCountShift = 1;
constexpr int PackedIdShift = 8;
constexpr int PackedParamShift = 16;
constexpr std::size_t MaxPackedParams = 3;

// A value that comes back exactly from 16 bits: a whole number in range, not -0.
bool FitsPacked(double value) {
  // Range is checked before the cast, so the cast is defined: 3.0 fits, while 3.5, 40000 and -0.0
  // do not; -0.0 would come back as 0.
  return value >= INT16_MIN && value <= INT16_MAX && static_cast<double>(static_cast<int32_t>(value)) == value &&
         !(value == 0 && std::signbit(value));
}

}  // namespace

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

TAdditionalList::TAdditionalList(const TAdditionalList& other) : FWord(other.FWord) {
  // A packed word is copied as it is; a heap vector is copied into a new one.
  if (const std::vector<THandCommand>* items = other.Heap()) FWord = reinterpret_cast<uintptr_t>(new std::vector<THandCommand>(*items));
}

TAdditionalList::TAdditionalList(TAdditionalList&& other) noexcept : FWord(other.FWord) { other.FWord = 0; }

TAdditionalList& TAdditionalList::operator=(const TAdditionalList& other) {
  if (this != &other) *this = TAdditionalList(other);
  return *this;
}

TAdditionalList& TAdditionalList::operator=(TAdditionalList&& other) noexcept {
  if (this != &other) {
    // The target's own vector is freed before it takes the other's word.
    Clear();
    FWord = other.FWord;
    other.FWord = 0;
  }
  return *this;
}

std::vector<THandCommand>* TAdditionalList::Heap() const {
  return IsPacked() ? nullptr : reinterpret_cast<std::vector<THandCommand>*>(static_cast<uintptr_t>(FWord));
}

THandCommand TAdditionalList::Unpacked() const {
  THandCommand command;
  command.CommandId = static_cast<uint8_t>(FWord >> PackedIdShift);
  const std::size_t count = (FWord >> PackedCountShift) & 3;
  for (std::size_t i = 0; i < count; ++i)
    command.Params.push_back(static_cast<int16_t>(static_cast<uint16_t>(FWord >> (PackedParamShift + 16 * i))));
  return command;
}

std::vector<THandCommand>& TAdditionalList::Vector() const {
  if (std::vector<THandCommand>* items = Heap()) return *items;
  // The unique_ptr frees the new vector if unpacking throws; an empty list gets an empty vector.
  auto items = std::make_unique<std::vector<THandCommand>>();
  if (IsPacked()) items->push_back(Unpacked());
  FWord = reinterpret_cast<uintptr_t>(items.get());
  return *items.release();
}

// Only for an empty list or one that holds the command packed; an empty vector goes.
bool TAdditionalList::TryPack(uint8_t id, std::span<const double> values) {
  // More than three values, or any value that does not fit, leave the list unchanged and return
  // false.
  if (values.size() > MaxPackedParams) return false;
  uint64_t word = PackedTag | uint64_t{values.size()} << PackedCountShift | uint64_t{id} << PackedIdShift;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!FitsPacked(values[i])) return false;
    word |= uint64_t{static_cast<uint16_t>(static_cast<int16_t>(values[i]))} << (PackedParamShift + 16 * i);
  }
  if (!IsPacked()) Clear();
  FWord = word;
  return true;
}

// The text of the packed command from its word: its values are whole numbers, whose shortest text
// (AppendParamsText) is the integer's.
uint8_t TAdditionalList::AppendPackedText(std::string& text) const {
  const auto id = static_cast<uint8_t>(FWord >> PackedIdShift);
  const std::string_view name = GetCommandById(id).Name;
  const std::size_t count = (FWord >> PackedCountShift) & 3;
  // Room for a blank, three values of at most six characters ("-32768") and two commas.
  char buffer[MaxPackedParams * 7 + 1];
  char* end = buffer;
  *end++ = ' ';
  for (std::size_t i = 0; i < count; ++i) {
    if (i) *end++ = ',';
    end = std::to_chars(end, buffer + sizeof buffer, static_cast<int16_t>(static_cast<uint16_t>(FWord >> (PackedParamShift + 16 * i)))).ptr;
  }
  text.append(name);
  text.append(buffer, static_cast<std::size_t>(end - buffer));
  return id;
}

int TAdditionalList::Count() const {
  // A packed word holds exactly one command.
  if (IsPacked()) return 1;
  const std::vector<THandCommand>* items = Heap();
  return items ? static_cast<int>(items->size()) : 0;
}

void TAdditionalList::Clear() {
  delete Heap();
  FWord = 0;
}

void TAdditionalList::ReleaseIfEmpty() {
  if (Count() == 0) Clear();
}

THandCommand& TAdditionalList::AddCommand(uint8_t id, std::span<const double> values) {
  std::vector<THandCommand>& items = Vector();
  auto position = items.begin();
  // New commands go first, but a PowerXYZ goes just before the last command: [A, B] becomes [A,
  // PowerXYZ, B].
  if (id == cmdPowerXYZ && !items.empty()) position = items.end() - 1;
  return *items.insert(position, THandCommand(id, values));
}

int TAdditionalList::SetCommand(uint8_t id, std::span<const double> values, TNewCommandPlace place) {
  // An empty list, or the packed command with this id, takes the values in place when they fit.
  const bool packedSame = IsPacked() && static_cast<uint8_t>(FWord >> PackedIdShift) == id;
  // A packed command is at index 0.
  if ((Count() == 0 || packedSame) && TryPack(id, values)) return 0;
  std::vector<THandCommand>& items = Vector();
  auto found = std::find_if(items.begin(), items.end(), [id](const THandCommand& c) { return c.CommandId == id; });
  if (found != items.end()) {
    found->Params.assign(values.begin(), values.end());
    return static_cast<int>(found - items.begin());
  }
  // Otherwise a new command goes at the end or where AddCommand puts it, and its index is found
  // from its address.
  if (place == TNewCommandPlace::Appended) {
    items.emplace_back(id, values);
    return static_cast<int>(items.size()) - 1;
  }
  const THandCommand& added = AddCommand(id, values);
  return static_cast<int>(&added - items.data());
}

bool TAdditionalList::RemoveCommand(uint8_t id) {
  if (IsPacked()) {
    // A packed command with another id is not removed.
    if (static_cast<uint8_t>(FWord >> PackedIdShift) != id) return false;
    FWord = 0;
    return true;
  }
  std::vector<THandCommand>* items = Heap();
  if (!items) return false;
  auto found = std::find_if(items->begin(), items->end(), [id](const THandCommand& c) { return c.CommandId == id; });
  if (found == items->end()) return false;
  items->erase(found);
  ReleaseIfEmpty();
  return true;
}

void TAdditionalList::DeleteCommand(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  if (IsPacked()) {
    FWord = 0;
    return;
  }
  std::vector<THandCommand>& items = *Heap();
  items.erase(items.begin() + index);
  ReleaseIfEmpty();
}

void TAdditionalList::AppendCopies(const TAdditionalList& other) {
  if (&other == this) {
    // Appending a list to itself goes through a copy, since the source vector would otherwise grow
    // while it is walked.
    const TAdditionalList copy(other);
    AppendCopies(copy);
    return;
  }
  if (other.Count() == 0) return;
  if (Count() == 0) {
    // An empty target takes a packed source's word, or packs a source's single command when it
    // fits; otherwise copies are pushed.
    if (other.IsPacked()) {
      Clear();
      FWord = other.FWord;
      return;
    }
    const std::vector<THandCommand>& source = *other.Heap();
    if (source.size() == 1 && TryPack(source[0].CommandId, {source[0].Params.begin(), source[0].Params.end()})) return;
  }
  std::vector<THandCommand>& items = Vector();
  other.ForEach([&items](const THandCommand& command) { items.push_back(command); });
}

}  // namespace strovex
