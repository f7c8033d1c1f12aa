#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/portio/SimulatedMachine.h"
#include "platform/portio/VirtualClock.h"

namespace strovex {
namespace {

// The standard PC parallel port: data pins 2-9 on bits 0-7, status inputs 15, 13, 12, 10, 11 on bits
// 11-15, control outputs 1, 14, 16, 17 on bits 16-19.
int StandardPinToBit(int pin) {
  switch (pin) {
    case 15: return 11;
    case 13: return 12;
    case 12: return 13;
    case 10: return 14;
    case 11: return 15;
    case 1: return 16;
    case 14: return 17;
    case 16: return 18;
    case 17: return 19;
    default: return pin >= 2 && pin <= 9 ? pin - 2 : -1;
  }
}

TSimPins DefaultPins() {
  TSimPins pins;
  pins.step = {2, 5, 8};
  pins.direction = {3, 6, 9};
  pins.power = {4, 7, 17};
  pins.limit = {15, 13, 12};
  pins.aux = {1, 14, 16};
  return pins;
}

// The machine side of a test: wiring and a way to compose words the way the controller does, so
// that logical levels go in and the machine must undo the same inversion.
struct TBench {
  explicit TBench(std::set<int> inverted, TSimPins pins = DefaultPins())
      : Pins(pins), Inverted(std::move(inverted)),
        Machine(Clock, WireByPins(Pins, StandardPinToBit, [this](int pin) { return Inverted.count(pin) != 0; })) {}

  void Set(uint32_t& word, int pin, bool level) const {
    int bit = StandardPinToBit(pin);
    if (bit < 0) return;
    bool high = level != (Inverted.count(pin) != 0);
    word = high ? (word | (1u << bit)) : (word & ~(1u << bit));
  }
  // Every output signal at its inactive level, as the controller composes a word.
  uint32_t Idle() const {
    uint32_t word = 0;
    for (int axis = 0; axis < 3; ++axis)
      for (int pin : {Pins.step[axis], Pins.direction[axis], Pins.power[axis], Pins.aux[axis]}) Set(word, pin, false);
    return word;
  }
  // One step pulse of an axis: step active, then inactive, with its power and direction held.
  void Pulse(int axis, bool forward, bool fullPower = true) {
    uint32_t word = Idle();
    Set(word, Pins.power[axis], fullPower);
    Set(word, Pins.direction[axis], forward);
    Set(word, Pins.step[axis], true);
    Machine.Write(word);
    Set(word, Pins.step[axis], false);
    Machine.Write(word);
  }

  TSimPins Pins;
  std::set<int> Inverted;
  TVirtualClock Clock;
  TSimulatedMachine Machine;
};

const std::set<int> PlainWiring = {};
const std::set<int> DefaultInverted = {1, 11, 14, 17};
const std::set<int> EveryOutputInverted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 16, 17};

class SimulatedMachineWiring : public testing::TestWithParam<std::set<int>> {};

// The power signal switches a drive between full and reduced current: the drive steps at either level.
TEST_P(SimulatedMachineWiring, CountsStepsInTheDirectionOfTheDirectionPinWhateverThePowerLevel) {
  TBench bench(GetParam());
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < 5; ++i) bench.Pulse(axis, true);
    for (int i = 0; i < 2; ++i) bench.Pulse(axis, false);
    for (int i = 0; i < 4; ++i) bench.Pulse(axis, true, false);
    EXPECT_FALSE(bench.Machine.Axis(axis).fullPower) << "axis " << axis;
    for (int i = 0; i < 3; ++i) bench.Pulse(axis, false, false);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(bench.Machine.Axis(axis).position, 4) << "axis " << axis;
    EXPECT_EQ(bench.Machine.Axis(axis).steps, 14u) << "axis " << axis;
  }
}

TEST_P(SimulatedMachineWiring, StepsOnTheEdgeIntoTheActiveLevelOnly) {
  TBench bench(GetParam());
  std::vector<int64_t> positions;
  bench.Machine.OnWrite([&](const TSimWrite& write) { positions.push_back(write.positions[2]); });
  uint32_t idle = bench.Idle();
  bench.Set(idle, 17, true);  // Z at full power
  bench.Set(idle, 9, true);   // Z forward
  uint32_t active = idle;
  bench.Set(active, 8, true);
  for (uint32_t word : {idle, active, active, idle, idle, active}) bench.Machine.Write(word);
  EXPECT_EQ(positions, (std::vector<int64_t>{0, 1, 1, 1, 1, 2}));
  EXPECT_TRUE(bench.Machine.Axis(2).fullPower);
  EXPECT_TRUE(bench.Machine.Axis(2).forward);
}

TEST_P(SimulatedMachineWiring, KeepsAuxiliaryAndPowerLevels) {
  TBench bench(GetParam());
  uint32_t word = bench.Idle();
  bench.Set(word, 1, true);   // aux 1
  bench.Set(word, 16, true);  // aux 3
  bench.Set(word, 7, true);   // Y at full power
  bench.Machine.Write(word);
  EXPECT_TRUE(bench.Machine.Aux(0));
  EXPECT_FALSE(bench.Machine.Aux(1));
  EXPECT_TRUE(bench.Machine.Aux(2));
  EXPECT_FALSE(bench.Machine.Axis(0).fullPower);
  EXPECT_TRUE(bench.Machine.Axis(1).fullPower);
  EXPECT_FALSE(bench.Machine.Axis(2).fullPower);
}

INSTANTIATE_TEST_SUITE_P(Wirings, SimulatedMachineWiring,
                         testing::Values(PlainWiring, DefaultInverted, EveryOutputInverted));

TEST(SimulatedMachine, LimitInputsAreActiveAtTheHomeEndAsWired) {
  // X on pin 15 plain, Y on pin 11 inverted, Z on pin 12 plain.
  TSimPins pins = DefaultPins();
  pins.limit = {15, 11, 12};
  TBench bench(DefaultInverted, pins);
  const uint32_t x = 1u << 11, y = 1u << 15, z = 1u << 13;
  // All at 0: every switch active; the inverted one reads as a clear bit.
  EXPECT_EQ(bench.Machine.Read() & (x | y | z), x | z);
  bench.Machine.SetPosition(0, 1);
  bench.Machine.SetPosition(1, 1);
  bench.Machine.SetPosition(2, -4);
  EXPECT_EQ(bench.Machine.Read() & (x | y | z), y | z);
}

TEST(SimulatedMachine, SwitchesOnOneInputActWhenAnyIsActive) {
  TSimPins pins = DefaultPins();
  pins.limit = {15, 15, 15};
  TBench bench(PlainWiring, pins);
  bench.Machine.SetPosition(0, 5);
  bench.Machine.SetPosition(1, 5);
  EXPECT_NE(bench.Machine.Read() & (1u << 11), 0u);
  bench.Machine.SetPosition(2, 5);
  EXPECT_EQ(bench.Machine.Read() & (1u << 11), 0u);
}

TEST(SimulatedMachine, ReadsBackOutputsAndTheBitsOutsideThem) {
  TBench bench(PlainWiring);
  for (int axis = 0; axis < 3; ++axis) bench.Machine.SetPosition(axis, 2);
  bench.Machine.SetInputBits(0xFFFFFFFFu);
  bench.Machine.Write(0x12345678u);  // steps Y forward and Z back, to 1
  // Outputs as written (data and the four control outputs); every other bit from the inputs, the
  // limit inputs inactive (clear) since every axis is away from home.
  uint32_t limits = (1u << 11) | (1u << 12) | (1u << 13);
  EXPECT_EQ(bench.Machine.Read(), (0x12345678u & 0x000F00FFu) | (0xFFF0FF00u & ~limits));
}

TEST(SimulatedMachine, AccessCostAndTimeStamps) {
  TBench bench(PlainWiring);
  bench.Machine.SetAccessCost(250);
  std::vector<uint64_t> ticks;
  bench.Machine.OnWrite([&](const TSimWrite& write) { ticks.push_back(write.tick); });
  bench.Machine.Write(1);
  bench.Clock.Advance(1000);
  bench.Machine.Read();
  bench.Machine.Write(0);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{0, 1500}));
  EXPECT_EQ(bench.Clock.Now(), 1750u);
  EXPECT_EQ(bench.Machine.LastWriteTick(), 1500u);
  EXPECT_EQ(bench.Machine.Writes(), 2u);
}

TEST(SimulatedMachine, ResetReturnsHomeWithEverySignalInactive) {
  TBench bench(DefaultInverted);
  bench.Pulse(0, true);
  bench.Pulse(0, true);
  bench.Machine.Reset();
  EXPECT_EQ(bench.Machine.Axis(0).position, 0);
  EXPECT_EQ(bench.Machine.Axis(0).steps, 0u);
  bench.Pulse(0, true);
  EXPECT_EQ(bench.Machine.Axis(0).position, 1);
}

}  // namespace
}  // namespace strovex
