#pragma once
// Parallel-port pins and the bits of the 32-bit port word read and written at the port's base
// address: bits 0-7 data register, 8-15 status, 16-23 control, 24-31 the register above.
// Pins in InvertedPinSet carry the opposite electrical level of their logical signal.

#include <array>
#include <bitset>
#include <cstdint>

namespace strovex {

class TManagerConfig;

using TPinSet = std::bitset<256>;

// The pins whose bits a standard PC parallel port inverts in hardware: {1, 11, 14, 17}.
TPinSet DefaultInvertedPinSet();

// The program-wide set of inverted pins; starts as the default set, set by TManagerConfig::Load and
// edited directly by the options dialog.
extern TPinSet InvertedPinSet;

// Pins by register and bit position; 0xFFFF: no pin on that bit.
inline constexpr uint16_t NoPin = 0xFFFF;
inline constexpr std::array<uint16_t, 8> DataPins = {2, 3, 4, 5, 6, 7, 8, 9};
inline constexpr std::array<uint16_t, 8> StatusPins = {NoPin, NoPin, NoPin, 15, 13, 12, 10, 11};
inline constexpr std::array<uint16_t, 8> ControlPins = {1, 14, 16, 17, NoPin, NoPin, NoPin, NoPin};

// 2 to the power n; 0 for n above 31.
constexpr uint32_t PinBit(unsigned n) { return n < 32 ? uint32_t{1} << n : 0; }

// Bit index of every pin number 0-255, -1 for a pin without a bit. Built once from the three register
// tables, searched position by position with data before status before control at each position.
inline constexpr std::array<int8_t, 256> PinBitTable = [] {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (int position = 0; position < 8; ++position) {
    const uint16_t pins[3] = {DataPins[position], StatusPins[position], ControlPins[position]};
    for (int reg = 0; reg < 3; ++reg)
      if (pins[reg] < table.size() && table[pins[reg]] < 0)
        table[pins[reg]] = static_cast<int8_t>(reg * 8 + position);
  }
  return table;
}();

// Bit index of a pin, -1 when it has none.
constexpr int PinToBit(int pin) { return pin >= 0 && pin < 256 ? PinBitTable[pin] : -1; }

// Word mask of every pin (0 for a pin without a bit), so that writing a pin costs one lookup.
inline constexpr std::array<uint32_t, 256> PinMaskTable = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned pin = 0; pin < table.size(); ++pin)
    table[pin] = PinBitTable[pin] < 0 ? 0 : PinBit(static_cast<unsigned>(PinBitTable[pin]));
  return table;
}();

// Sets (level non-zero) or clears (level 0) the pin's bit in word. A pin in InvertedPinSet has its
// level inverted first: 1 becomes 0, every other value 1. A pin without a bit is ignored.
inline void WritePin(uint32_t& word, uint8_t pin, uint8_t level) {
  const uint32_t mask = PinMaskTable[pin];
  const bool high = InvertedPinSet.test(pin) ? level != 1 : level != 0;
  word = high ? (word | mask) : (word & ~mask);
}

// A word in which the three step pins of the settings are at their idle level. For a step pin in
// InvertedPinSet that is a set bit, so a plain 0 would step that axis.
uint32_t IdleStepWord(const TManagerConfig& settings);

// Logical level of the pin in word (the bit, inverted for an inverted pin). A pin without a bit
// raises "Pin "n" can not be used!".
bool ReadPin(uint32_t word, uint8_t pin);

// ReadPin with the inverted-pin set of the moment the reader was made, so that a motion on a thread of
// its own reads its switches as the settings were when it started.
class TPinReader {
 public:
  explicit TPinReader(uint8_t pin);
  // Raises "Pin "n" can not be used!" for a pin without a bit.
  bool Read(uint32_t word) const;

 private:
  uint8_t FPin;
  uint32_t FMask;
  bool FInverted;
};

// A sequence of WritePin calls folded into two masks: Apply(word) is the word that the same calls, one
// after the other, make of it. Each call turns its bit on or off whatever the word held, so the calls
// together keep the untouched bits (keep) and set the written ones (set); made once, it writes the levels
// of a pulse with one operation, on any thread.
class TPinWrites {
 public:
  void Write(uint8_t pin, uint8_t level) {
    WritePin(FKeep, pin, level);
    WritePin(FSet, pin, level);
  }
  uint32_t Apply(uint32_t word) const { return (word & FKeep) | FSet; }

 private:
  uint32_t FKeep = ~uint32_t{0};
  uint32_t FSet = 0;
};

// InvertedPins as stored: bit n set means pin n (0-25) is inverted. The stored value 0 stands for
// the default set; StoredEmptyPinSet marks an explicitly empty set.
inline constexpr unsigned StoredPinCount = 26;
inline constexpr uint32_t StoredEmptyPinSet = uint32_t{1} << 31;
TPinSet StoredPinsToSet(uint32_t stored);
uint32_t SetToStoredPins(const TPinSet& pins);

}  // namespace strovex
