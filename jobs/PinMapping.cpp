#include "jobs/PinMapping.h"

#include <stdexcept>
#include <string>

#include "jobs/TManagerConfig.h"

namespace strovex {

TPinSet DefaultInvertedPinSet() {
  TPinSet pins;
  for (unsigned pin : {1u, 11u, 14u, 17u}) pins.set(pin);
  return pins;
}

TPinSet InvertedPinSet = DefaultInvertedPinSet();

uint32_t IdleStepWord(const TManagerConfig& settings) {
  uint32_t word = 0;
  WritePin(word, settings.pinStepX, 0);
  WritePin(word, settings.pinStepY, 0);
  WritePin(word, settings.pinStepZ, 0);
  return word;
}

bool ReadPin(uint32_t word, uint8_t pin) { return TPinReader(pin).Read(word); }

TPinReader::TPinReader(uint8_t pin) : FPin(pin), FMask(PinMaskTable[pin]), FInverted(InvertedPinSet.test(pin)) {}

bool TPinReader::Read(uint32_t word) const {
  if (FMask == 0) throw std::runtime_error("Pin \"" + std::to_string(FPin) + "\" can not be used!");
  return ((word & FMask) != 0) != FInverted;
}

TPinSet StoredPinsToSet(uint32_t stored) {
  TPinSet pins = stored == 0 ? DefaultInvertedPinSet() : TPinSet();
  for (unsigned pin = 0; pin < StoredPinCount; ++pin)
    if (stored & PinBit(pin)) pins.set(pin);
  return pins;
}

uint32_t SetToStoredPins(const TPinSet& pins) {
  uint32_t stored = 0;
  for (unsigned pin = 0; pin < StoredPinCount; ++pin)
    if (pins.test(pin)) stored |= PinBit(pin);
  // Without the marker an empty set would be stored as 0 and come back as the default set,
  // silently flipping the enable and auxiliary levels after a restart.
  return stored == 0 ? StoredEmptyPinSet : stored;
}

}  // namespace strovex
