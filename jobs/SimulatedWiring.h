#pragma once
// The simulated machine wired the way the controller's settings say: each signal on the port bit of its
// pin, inverted where the inverted-pin set says so. Shared by the simulated port library, the controller's
// tests and its benchmarks; whoever includes it links strovex_portio as well.

#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"
#include "platform/portio/SimulatedMachine.h"

namespace strovex {

inline TSimWiring SimulatedWiring(const TManagerConfig& c) {
  TSimPins pins;
  pins.step = {c.pinStepX, c.pinStepY, c.pinStepZ};
  pins.direction = {c.pinDirectionX, c.pinDirectionY, c.pinDirectionZ};
  pins.power = {c.pinEnabledX, c.pinEnabledY, c.pinEnabledZ};
  pins.limit = {c.pinLimitX, c.pinLimitY, c.pinLimitZ};
  pins.aux = {c.pinAux1, c.pinAux2, c.pinAux3};
  return WireByPins(
      pins, [](int pin) { return PinToBit(pin); },
      [](int pin) { return pin >= 0 && pin < 256 && InvertedPinSet.test(static_cast<size_t>(pin)); });
}

}  // namespace strovex
