#pragma once
// The machine behind the parallel port, simulated: three stepper drives with step, direction and power
// inputs, a limit switch at the home end of each axis, and three auxiliary outputs. The controller's
// port words go in, the switch levels come back, and every step is counted, so tests and the simulated
// port library see exactly what the machine would have done.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/portio/Clock.h"

namespace strovex {

// One wire between a port bit and the machine: the bit (-1: the signal is not wired) and whether its
// level is inverted between the bit and the signal, as the controller's inverted-pin set says.
struct TSimSignal {
  int bit = -1;
  bool inverted = false;
};

struct TSimAxisWiring {
  TSimSignal step;
  TSimSignal direction;
  TSimSignal power;
  TSimSignal limit;
};

struct TSimWiring {
  std::array<TSimAxisWiring, 3> axes;  // X, Y, Z
  std::array<TSimSignal, 3> aux;
};

// Builds the wiring from pin numbers, the way the controller maps pins to bits and inverts them.
struct TSimPins {
  std::array<int, 3> step{}, direction{}, power{}, limit{};
  std::array<int, 3> aux{};
};
TSimWiring WireByPins(const TSimPins& pins, const std::function<int(int pin)>& pinToBit,
                      const std::function<bool(int pin)>& isInverted);

struct TSimAxis {
  int64_t position = 0;  // steps from the home end; the limit switch is active at 0 and below
  uint64_t steps = 0;    // steps taken in either direction
  bool fullPower = false;  // the power signal's level: full drive current when set, reduced when clear
  bool forward = false;  // the direction signal's level: true moves toward positive positions
};

// One port write as the machine saw it.
struct TSimWrite {
  uint64_t tick;                     // the clock when the write arrived
  uint32_t word;
  std::array<int64_t, 3> positions;  // after the write
};

class TSimulatedMachine {
 public:
  // Bits the controller writes: the data register and the four control outputs.
  static constexpr uint32_t OutputBits = 0x000F00FFu;

  TSimulatedMachine(TClock& clock, const TSimWiring& wiring);

  void Write(uint32_t word);
  // The outputs as last written, the limit switches, and the other input bits as set.
  uint32_t Read();

  // Back to the home end with every signal inactive; the wiring, input bits and access cost stay.
  void Reset();
  void SetWiring(const TSimWiring& wiring);
  // Levels of the bits outside OutputBits that no limit switch drives.
  void SetInputBits(uint32_t bits) { FInputBits = bits & ~OutputBits; }
  // Ticks each port access takes, spent on the clock (0: free).
  void SetAccessCost(uint64_t ticks) { FAccessCost = ticks; }
  void SetPosition(int axis, int64_t position) { FAxes.at(static_cast<size_t>(axis)).position = position; }
  void OnWrite(std::function<void(const TSimWrite&)> observer) { FObserver = std::move(observer); }

  const TSimAxis& Axis(int axis) const { return FAxes.at(static_cast<size_t>(axis)); }
  bool Aux(int index) const { return FAux.at(static_cast<size_t>(index)); }
  bool LimitActive(int axis) const { return Axis(axis).position <= 0; }
  uint64_t Writes() const { return FWrites; }
  uint64_t LastWriteTick() const { return FLastWriteTick; }

 private:
  void SpendAccessCost();

  TClock& FClock;
  TSimWiring FWiring;
  std::array<TSimAxis, 3> FAxes{};
  std::array<bool, 3> FStepLevel{};
  std::array<bool, 3> FAux{};
  uint32_t FOutputs = 0;
  uint32_t FInputBits = 0;
  uint64_t FAccessCost = 0;
  uint64_t FWrites = 0;
  uint64_t FLastWriteTick = 0;
  std::function<void(const TSimWrite&)> FObserver;
};

}  // namespace strovex
