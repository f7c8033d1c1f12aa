#include "platform/portio/SimulatedMachine.h"

namespace strovex {
namespace {

bool Level(uint32_t word, const TSimSignal& signal) {
  if (signal.bit < 0) return false;
  bool bit = ((word >> signal.bit) & 1u) != 0;
  return bit != signal.inverted;
}

TSimSignal Wire(int pin, const std::function<int(int)>& pinToBit, const std::function<bool(int)>& isInverted) {
  TSimSignal signal;
  signal.bit = pinToBit(pin);
  if (signal.bit < 0 || signal.bit > 31) signal.bit = -1;
  signal.inverted = signal.bit >= 0 && isInverted(pin);
  return signal;
}

}  // namespace

TSimWiring WireByPins(const TSimPins& pins, const std::function<int(int pin)>& pinToBit,
                      const std::function<bool(int pin)>& isInverted) {
  TSimWiring wiring;
  for (size_t i = 0; i < 3; ++i) {
    wiring.axes[i].step = Wire(pins.step[i], pinToBit, isInverted);
    wiring.axes[i].direction = Wire(pins.direction[i], pinToBit, isInverted);
    wiring.axes[i].power = Wire(pins.power[i], pinToBit, isInverted);
    wiring.axes[i].limit = Wire(pins.limit[i], pinToBit, isInverted);
    wiring.aux[i] = Wire(pins.aux[i], pinToBit, isInverted);
  }
  return wiring;
}

TSimulatedMachine::TSimulatedMachine(TClock& clock, const TSimWiring& wiring) : FClock(clock), FWiring(wiring) {}

void TSimulatedMachine::SetWiring(const TSimWiring& wiring) {
  FWiring = wiring;
  for (size_t i = 0; i < 3; ++i) FStepLevel[i] = false;
}

void TSimulatedMachine::Reset() {
  FAxes = {};
  FStepLevel = {};
  FAux = {};
  FOutputs = 0;
  FWrites = 0;
  FLastWriteTick = 0;
}

void TSimulatedMachine::SpendAccessCost() {
  if (FAccessCost != 0) FClock.WaitUntil(FClock.ReadTSC() + FAccessCost);
}

// A drive steps when its step signal goes into the active level, in the direction its direction signal
// has at that moment. Its power signal only switches the drive between full and reduced current, so a
// drive at reduced power still steps: the editor's default power commands put every drive at reduced
// power for a plunge. Levels are signals, so an inverted pin's bit is flipped before it is looked at,
// exactly as the controller flipped it when composing the word.
void TSimulatedMachine::Write(uint32_t word) {
  uint64_t tick = FClock.ReadTSC();
  SpendAccessCost();
  for (size_t i = 0; i < 3; ++i) {
    const TSimAxisWiring& wires = FWiring.axes[i];
    TSimAxis& axis = FAxes[i];
    axis.fullPower = Level(word, wires.power);
    axis.forward = Level(word, wires.direction);
    bool step = Level(word, wires.step);
    if (step && !FStepLevel[i]) {
      axis.position += axis.forward ? 1 : -1;
      ++axis.steps;
    }
    FStepLevel[i] = step;
    FAux[i] = Level(word, FWiring.aux[i]);
  }
  FOutputs = word & OutputBits;
  ++FWrites;
  FLastWriteTick = tick;
  if (FObserver) FObserver(TSimWrite{tick, word, {FAxes[0].position, FAxes[1].position, FAxes[2].position}});
}

// Switches wired in series on one input make it active when any of them is. A limit pin among the
// outputs reads back as written, as a real port's output latch does.
uint32_t TSimulatedMachine::Read() {
  SpendAccessCost();
  uint32_t wired = 0;
  uint32_t active = 0;
  uint32_t inverted = 0;
  for (size_t i = 0; i < 3; ++i) {
    const TSimSignal& limit = FWiring.axes[i].limit;
    if (limit.bit < 0) continue;
    uint32_t mask = 1u << limit.bit;
    if ((mask & OutputBits) != 0) continue;
    wired |= mask;
    if (LimitActive(static_cast<int>(i))) active |= mask;
    if (limit.inverted) inverted |= mask;
  }
  return ((FOutputs | FInputBits) & ~wired) | ((active ^ inverted) & wired);
}

}  // namespace strovex
