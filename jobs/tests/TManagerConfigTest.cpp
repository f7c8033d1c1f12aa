/*
 * Checks TManagerConfig, the settings object for the controller. The tests cover the names under
 * which it publishes its settings, their defaults, Reset, and round trips through the store by
 * Save and Load. They also cover how Load limits RumpFactor and how the stored InvertedPins value
 * maps to the global InvertedPinSet. Save writes the global set into InvertedPins and Load
 * replaces the global set from the stored value, so the fixture fixes AppDir and puts the default
 * set back around every test.
 */
#include "jobs/TManagerConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/RealText.h"
#include "jobs/PinMapping.h"

using namespace strovex;

namespace {

class TManagerConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppDir = "/opt/strovex/";
    InvertedPinSet = DefaultInvertedPinSet();
  }
  void TearDown() override {
    AppDir.clear();
    InvertedPinSet = DefaultInvertedPinSet();
  }
};

// The fifteen pin settings in declaration order.
std::vector<int> PinsOf(const TManagerConfig& c) {
  // Gathering the fifteen pins into one list lets their defaults and values be compared in a
  // single check.
  return {c.pinStepX,  c.pinDirectionX, c.pinEnabledX, c.pinStepY,  c.pinDirectionY,
          c.pinEnabledY, c.pinStepZ,    c.pinDirectionZ, c.pinEnabledZ, c.pinLimitX,
          c.pinLimitY, c.pinLimitZ,     c.pinAux1,     c.pinAux2,   c.pinAux3};
}

TEST_F(TManagerConfigTest, PublishesEverySettingUnderItsRegistryName) {
  TManagerConfig config;
  std::vector<std::string> names;
  // Names are collected in publication order, so an added, renamed or reordered setting fails the
  // test.
  for (const TPropertyInfo& p : config.Properties()) names.push_back(p.name);
  const std::vector<std::string> expected = {
      "BasePort", "PulseWidth", "pinStepX", "pinDirectionX", "pinEnabledX", "pinStepY", "pinDirectionY",
      "pinEnabledY", "pinStepZ", "pinDirectionZ", "pinEnabledZ", "pinLimitX", "pinLimitY", "pinLimitZ",
      "pinAux1", "pinAux2", "pinAux3", "prepareDataBeforeSend", "useRealTimePriority",
      "CreateDetailSendReport", "UseTestMode", "CheckLimitThenDrawing", "CreateExceptionIfLimitsOn",
      "SpoolDir", "TempSpoolDir", "ArchiveSpoolDir", "SearchInterval", "MoveDirXYRegister",
      "MoveDirZRegister", "BeginSearchAfterLoad", "EnablesDelay", "AuxDelay", "MinimazeInTheTray",
      "HardWarePointsPerMmXY", "HardWarePointsPerMmZ", "UseRump", "RumpSegment", "RumpFactor",
      "CountRumpSteps", "UseZRamp", "cMaxHomePulses", "PortDriverMode", "UseDirectTVICHW32Mode", "JogZDelay",
      "JogXYDelay", "InvertedPins", "Use100ProcentOfProc", "UseBacklashCompensation", "bc_X", "bc_Y", "bc_Z",
      "BeforeMoveZRampMode"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(config.RootKey(), TRootKey::HKEY_LOCAL_MACHINE);
  EXPECT_EQ(config.KeyPath(), "\\Software\\KestrelForge\\Tamblewick\\1.00");
}

TEST_F(TManagerConfigTest, DefaultsOfEverySetting) {
  TManagerConfig c;
  EXPECT_EQ(c.BasePort, 888);
  EXPECT_EQ(c.PulseWidth, 3);
  // These are the default pins in the same order as PinsOf.
  EXPECT_EQ(PinsOf(c), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 17, 15, 13, 12, 1, 14, 16}));
  EXPECT_TRUE(c.prepareDataBeforeSend);
  EXPECT_FALSE(c.useRealTimePriority);
  EXPECT_FALSE(c.CreateDetailSendReport);
  EXPECT_FALSE(c.UseTestMode);
  EXPECT_FALSE(c.CheckLimitThenDrawing);
  EXPECT_FALSE(c.CreateExceptionIfLimitsOn);
  EXPECT_EQ(c.SpoolDir, DefaultSpoolDir());
  // The temporary and archive folders are AppDir with a folder name appended. AppDir already ends
  // in '/', so none is added.
  EXPECT_EQ(c.TempSpoolDir, "/opt/strovex/TempSpool");
  EXPECT_EQ(c.ArchiveSpoolDir, "/opt/strovex/ArchiveSool");
  EXPECT_EQ(c.SearchInterval, 5);
  EXPECT_EQ(c.MoveDirXYRegister, 1);
  EXPECT_EQ(c.MoveDirZRegister, 1);
  EXPECT_FALSE(c.BeginSearchAfterLoad);
  EXPECT_EQ(c.EnablesDelay, 50);
  EXPECT_EQ(c.AuxDelay, 50);
  EXPECT_FALSE(c.MinimazeInTheTray);
  EXPECT_EQ(c.HardWarePointsPerMmXY, 1600);
  EXPECT_EQ(c.HardWarePointsPerMmZ, 1600);
  EXPECT_TRUE(c.UseRump);
  EXPECT_EQ(c.RumpSegment, 1);
  EXPECT_EQ(c.RumpFactor, 1);
  EXPECT_EQ(c.CountRumpSteps, 500);
  EXPECT_TRUE(c.UseZRamp);
  EXPECT_EQ(c.cMaxHomePulses, 16000000u);
  EXPECT_EQ(c.PortDriverMode, 0);
  EXPECT_FALSE(c.UseDirectTVICHW32Mode);
  EXPECT_EQ(c.JogZDelay, 4);
  EXPECT_EQ(c.JogXYDelay, 4);
  // A stored 0 stands for the default inverted set.
  EXPECT_EQ(c.InvertedPins, 0u);
  EXPECT_FALSE(c.Use100ProcentOfProc);
  EXPECT_FALSE(c.UseBacklashCompensation);
  EXPECT_EQ(c.bc_X, 0.0);
  EXPECT_EQ(c.bc_Y, 0.0);
  EXPECT_EQ(c.bc_Z, 0.0);
  EXPECT_FALSE(c.BeforeMoveZRampMode);
}

TEST_F(TManagerConfigTest, SpoolDirDefaultsToTheHomeFolder) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  std::string expected = home;
  // A '/' is added only when HOME lacks a trailing one.
  if (expected.back() != '/') expected += '/';
  EXPECT_EQ(DefaultSpoolDir(), expected + "spool");
}

TEST_F(TManagerConfigTest, ResetLeavesInvertedPinsAlone) {
  TManagerConfig c;
  c.InvertedPins = 4;
  c.PulseWidth = 9;
  // Reset restores every default except InvertedPins.
  c.Reset();
  EXPECT_EQ(c.InvertedPins, 4u);
  EXPECT_EQ(c.PulseWidth, 3);
}

// Writes InvertedPins as a bare number under the controller's key, as an older installation or an
// operator's hand edit would have left it.
class RawInvertedPins : public TIConfiguration {
 public:
  // This object publishes only InvertedPins, under the same root and key that TManagerConfig uses.
  // Its Save therefore puts this value alone where the Load of TManagerConfig will read it.
  explicit RawInvertedPins(uint32_t value) : TIConfiguration(ManagerConfigRoot, ManagerConfigKey), Value(value) {
    publish("InvertedPins", Value);
  }
  uint32_t Value;
};

TEST_F(TManagerConfigTest, LoadFromAnEmptyStoreKeepsDefaults) {
  // The global set is emptied first, so the check shows that Load rebuilds it from the stored 0 as
  // the defaults.
  InvertedPinSet.reset();
  TManagerConfig c;
  c.Load();
  EXPECT_EQ(c.PulseWidth, 3);
  EXPECT_EQ(c.SpoolDir, DefaultSpoolDir());
  EXPECT_EQ(InvertedPinSet, DefaultInvertedPinSet()) << "a fresh installation inverts the default pins";
}

// Every published value of a settings object as text, by property name.
std::map<std::string, std::string> ValuesOf(const TManagerConfig& config) {
  std::map<std::string, std::string> values;
  for (const TPropertyInfo& p : config.Properties()) {
    switch (p.kind) {
      // Floats go through RealToText and strings stay as they are. Every other kind, ordinals and
      // booleans alike, is written as its ordinal in decimal.
      case TPropertyKind::Float: values[p.name] = RealToText(p.getFloat()); break;
      case TPropertyKind::String: values[p.name] = p.getString(); break;
      default: values[p.name] = std::to_string(p.getOrdinal()); break;
    }
  }
  return values;
}

TEST_F(TManagerConfigTest, EverySettingRoundTripsThroughTheStore) {
  // The defaults are kept so that every setting can be checked below to differ from them.
  const auto defaults = ValuesOf(TManagerConfig());
  TManagerConfig c;
  c.BasePort = 0xBC00;
  c.PulseWidth = 65535;
  c.pinStepX = 9;
  c.pinDirectionX = 8;
  c.pinEnabledX = 7;
  c.pinStepY = 6;
  c.pinDirectionY = 5;
  c.pinEnabledY = 4;
  c.pinStepZ = 3;
  c.pinDirectionZ = 2;
  c.pinEnabledZ = 1;
  c.pinLimitX = 10;
  c.pinLimitY = 11;
  c.pinLimitZ = 15;
  c.pinAux1 = 14;
  c.pinAux2 = 16;
  // Pin 255 has no bit but is still stored as a number.
  c.pinAux3 = 255;
  c.prepareDataBeforeSend = false;
  c.useRealTimePriority = true;
  c.CreateDetailSendReport = true;
  c.UseTestMode = true;
  c.CheckLimitThenDrawing = true;
  c.CreateExceptionIfLimitsOn = true;
  c.SpoolDir = "/srv/spool dir";
  c.TempSpoolDir = "/srv/temp";
  c.ArchiveSpoolDir = "/srv/archive";
  c.SearchInterval = 60;
  c.MoveDirXYRegister = 7;
  c.MoveDirZRegister = 8;
  c.BeginSearchAfterLoad = true;
  // A negative delay, a delay near INT32_MAX and a pulse limit above INT32_MAX test the signed and
  // unsigned range of the store.
  c.EnablesDelay = -5;
  c.AuxDelay = 2000000000;
  c.MinimazeInTheTray = true;
  c.HardWarePointsPerMmXY = 3200;
  c.HardWarePointsPerMmZ = 800;
  c.UseRump = false;
  c.RumpSegment = 3;
  c.RumpFactor = 4;
  c.CountRumpSteps = 250;
  c.UseZRamp = false;
  c.cMaxHomePulses = 4000000000u;
  c.PortDriverMode = 1;
  c.UseDirectTVICHW32Mode = true;
  c.JogZDelay = 2;
  c.JogXYDelay = 12;
  c.Use100ProcentOfProc = true;
  c.UseBacklashCompensation = true;
  c.bc_X = 0.1;
  c.bc_Y = -0.25;
  c.bc_Z = 1e-3;
  c.BeforeMoveZRampMode = true;
  InvertedPinSet.reset();
  InvertedPinSet.set(2).set(25);
  // Save derives InvertedPins from the global set, so pins 2 and 25 become bits 2 and 25.
  c.Save();
  EXPECT_EQ(c.InvertedPins, PinBit(2) | PinBit(25));
  const auto saved = ValuesOf(c);
  // A setting left at its default could round-trip without ever being saved, so each must differ.
  for (const auto& [name, value] : saved) EXPECT_NE(value, defaults.at(name)) << name << " is not exercised";

  // The global set is reset first, so the check below shows that Load itself brings back pins 2
  // and 25.
  InvertedPinSet = DefaultInvertedPinSet();
  TManagerConfig loaded;
  loaded.Load();
  EXPECT_EQ(ValuesOf(loaded), saved);
  TPinSet expected;
  expected.set(2).set(25);
  EXPECT_EQ(InvertedPinSet, expected);
}

// A ramp factor of 0 would divide by zero, one above 100 all but removes the ramp.
TEST_F(TManagerConfigTest, AStoredRampFactorOutsideOneToHundredIsReadAsTheNearestLimit) {
  const struct {
    int32_t stored, loaded;
  } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {37, 37}, {100, 100}, {150, 100}, {INT32_MAX, 100}};
  for (const auto& c : cases) {
    TManagerConfig config;
    config.RumpFactor = c.stored;
    config.Save();
    TManagerConfig loaded;
    loaded.Load();
    EXPECT_EQ(loaded.RumpFactor, c.loaded) << c.stored;
  }
}

TEST_F(TManagerConfigTest, StoredInvertedPinsLoadAsTheirSet) {
  struct Case {
    uint32_t stored;
    std::vector<unsigned> pins;
  };
  const Case cases[] = {{0, {1, 11, 14, 17}}, {0x24000, {14, 17}}, {4, {2}}, {StoredEmptyPinSet, {}}};
  for (const Case& c : cases) {
    // The raw value is written directly; 0 loads as the defaults, and 0x24000 loads as pins 14 and
    // 17.
    RawInvertedPins(c.stored).Save();
    TManagerConfig config;
    config.Load();
    TPinSet expected;
    for (unsigned pin : c.pins) expected.set(pin);
    EXPECT_EQ(InvertedPinSet, expected) << c.stored;
  }
}

TEST_F(TManagerConfigTest, AnEmptyInvertedSetSurvivesARestart) {
  InvertedPinSet.reset();
  // An empty set is saved as the empty marker rather than 0, which would load as the defaults.
  TManagerConfig().Save();
  InvertedPinSet = DefaultInvertedPinSet();
  TManagerConfig config;
  config.Load();
  EXPECT_EQ(InvertedPinSet, TPinSet()) << "enable and aux levels must not flip after a restart";
}

TEST_F(TManagerConfigTest, PinsAbove25AreHonouredButNotStored) {
  InvertedPinSet.set(30);
  TManagerConfig().Save();
  TManagerConfig config;
  config.Load();
  // Pin 30 is dropped on Save, so only the default pins come back.
  EXPECT_EQ(InvertedPinSet, DefaultInvertedPinSet());
}

}  // namespace
