/*
 * Tests the conversion of processor clock ticks into microseconds on a virtual clock. GetCpuMHz
 * takes its rate from the "~MHz" value under the processor key; when that value is missing or
 * unusable, it measures the rate once on the current clock. ElapsedMicroseconds and
 * PollUntilElapsed then use that rate. SetUp removes the key and installs a virtual clock, so each
 * test starts with no stored rate and a clock whose ticks it controls; TearDown restores the real
 * clock.
 */
#include <gtest/gtest.h>

#include "controller/Rdtsc.h"
#include "platform/RegistryStore.h"
#include "platform/portio/VirtualClock.h"

namespace strovex {
namespace {

const char* ProcessorKey = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Writes the raw bytes with the given registry type, so tests can store values of the wrong type
// or length as well as good ones.
void StoreMHz(uint32_t type, std::vector<uint8_t> data) {
  TRegistryStore().Update([&](TRegistryData& registry) {
    registry.CreateKey(ProcessorKey).SetValue("~MHz", type, std::move(data));
  });
}

class Rdtsc : public testing::Test {
 protected:
  void SetUp() override {
    // Without this, a rate stored by an earlier test would be read instead of the one this test
    // sets or leaves out.
    TRegistryStore().Update([](TRegistryData& registry) { registry.DeleteKey(ProcessorKey); });
    UseClock(Clock);
  }
  void TearDown() override { UseRealClock(); }

  // Runs at 3000 ticks per microsecond; that is the rate a measurement yields when nothing usable
  // is stored.
  TVirtualClock Clock{3000};
};

TEST_F(Rdtsc, TheStoredRateConvertsTicks) {
  StoreMHz(TRegType::DWord, {0x60, 0x09, 0, 0});  // 2400
  EXPECT_EQ(GetCpuMHz(), 2400);
  uint64_t start = ReadTSC();
  Clock.Advance(24000);
  // 24000 ticks at 2400 ticks per microsecond give exactly 10 µs, and no measurement is taken
  // because the stored rate is used.
  EXPECT_EQ(ElapsedMicroseconds(start), 10);
  EXPECT_EQ(Clock.Measurements(), 0);
}

TEST_F(Rdtsc, ElapsedTimeRoundsToTheNearestHalvesToEven) {
  StoreMHz(TRegType::DWord, {0x60, 0x09, 0, 0});
  struct Case {
    uint64_t ticks;
    int32_t microseconds;
  };
  // At 2400 ticks per µs, 1200 ticks is exactly half a microsecond and rounds to 0, 3600 (1.5) to
  // 2, 6000 (2.5) to 2 and 8400 (3.5) to 4, each to the even neighbour.
  for (Case c : {Case{1199, 0}, Case{1200, 0}, Case{1201, 1}, Case{3600, 2}, Case{6000, 2}, Case{8400, 4}}) {
    uint64_t start = ReadTSC();
    Clock.Advance(c.ticks);
    EXPECT_EQ(ElapsedMicroseconds(start), c.microseconds) << c.ticks << " ticks";
  }
}

TEST_F(Rdtsc, ElapsedTimeKeepsTheLow32Bits) {
  StoreMHz(TRegType::DWord, {1, 0, 0, 0});  // 1 MHz: one tick per microsecond
  uint64_t start = ReadTSC();
  // At 1 tick per µs, 2^32 + 5 ticks keeps only the low 32 bits, 5; 2^31 ticks sets the sign bit
  // and reads as INT32_MIN.
  Clock.Advance((uint64_t{1} << 32) + 5);
  EXPECT_EQ(ElapsedMicroseconds(start), 5);
  start = ReadTSC();
  Clock.Advance(uint64_t{1} << 31);
  EXPECT_EQ(ElapsedMicroseconds(start), INT32_MIN);
}

TEST_F(Rdtsc, WithoutAUsableValueTheRateIsMeasuredOnceAndKept) {
  struct Case {
    const char* what;
    const char* name;  // null: no processor key at all
    uint32_t type;
    std::vector<uint8_t> data;
  };
  for (const Case& c : {Case{"no key", nullptr, 0, {}},
                        Case{"no value", "ProcessorNameString", TRegType::String, {'x', 0}},
                        Case{"a string", "~MHz", TRegType::String, {'2', '4', 0}},
                        Case{"a zero rate", "~MHz", TRegType::DWord, {0, 0, 0, 0}},
                        Case{"too short", "~MHz", TRegType::Binary, {0x60, 0x09}}}) {
    TRegistryStore().Update([&](TRegistryData& registry) {
      registry.DeleteKey(ProcessorKey);
      if (c.name) registry.CreateKey(ProcessorKey).SetValue(c.name, c.type, c.data);
    });
    // A fresh clock for each case, so Measurements counts this case alone: one measurement serves
    // both GetCpuMHz calls and the elapsed time.
    TVirtualClock clock(3000);
    UseClock(clock);
    EXPECT_EQ(GetCpuMHz(), 3000) << c.what;
    uint64_t start = ReadTSC();
    clock.Advance(30000);
    EXPECT_EQ(ElapsedMicroseconds(start), 10) << c.what;
    EXPECT_EQ(GetCpuMHz(), 3000) << c.what;
    EXPECT_EQ(clock.Measurements(), 1) << c.what;
  }
}

// A clock whose measurement gives a chosen rate.
class TMeasuredClock final : public TClock {
 public:
  explicit TMeasuredClock(double rate) : FRate(rate) {}
  uint64_t ReadTSC() override { return 0; }
  double MeasureCpuMHz(uint32_t) override { return FRate; }
  void WaitUntil(uint64_t) override {}
  void Poll(uint64_t) override {}

 private:
  double FRate;
};

TEST_F(Rdtsc, AMeasuredRateRoundsHalvesUp) {
  // A measured rate rounds halves upward, 2.5 to 3, unlike elapsed times, which round halves to
  // even.
  for (auto [measured, rate] : {std::pair{2399.5, 2400}, std::pair{2400.49, 2400}, std::pair{2.5, 3}}) {
    TMeasuredClock clock(measured);
    UseClock(clock);
    EXPECT_EQ(GetCpuMHz(), rate) << measured;
  }
}

TEST_F(Rdtsc, AnUnmeasurableRateIsAnError) {
  // A clock at rate 0 gives no usable measurement, so GetCpuMHz throws instead of returning a zero
  // rate.
  TVirtualClock stopped(0);
  UseClock(stopped);
  EXPECT_THROW(GetCpuMHz(), std::runtime_error);
}

TEST_F(Rdtsc, PollingJumpsTheVirtualClockToTheDeadline) {
  uint64_t start = ReadTSC();
  // The virtual clock jumps straight to the 60 µs deadline; a later deadline of 0, already past,
  // leaves the clock where it is.
  PollUntilElapsed(start, 60);
  EXPECT_EQ(ElapsedMicroseconds(start), 60);
  PollUntilElapsed(start, 0);
  EXPECT_EQ(ElapsedMicroseconds(start), 60);
}

}  // namespace
}  // namespace strovex
