#include "jobs/TManagerConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(TManagerConfigTest, PublishesEverySettingUnderItsRegistryName) {
  TManagerConfig config;
  std::vector<std::string> names;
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
  const uint8_t pins[] = {c.pinStepX, c.pinDirectionX, c.pinEnabledX, c.pinStepY, c.pinDirectionY,
                          c.pinEnabledY, c.pinStepZ, c.pinDirectionZ, c.pinEnabledZ, c.pinLimitX,
                          c.pinLimitY, c.pinLimitZ, c.pinAux1, c.pinAux2, c.pinAux3};
  const uint8_t expectedPins[] = {2, 3, 4, 5, 6, 7, 8, 9, 17, 15, 13, 12, 1, 14, 16};
  EXPECT_TRUE(std::equal(std::begin(pins), std::end(pins), std::begin(expectedPins), std::end(expectedPins)));
  EXPECT_TRUE(c.prepareDataBeforeSend);
  EXPECT_FALSE(c.useRealTimePriority);
  EXPECT_FALSE(c.CreateDetailSendReport);
  EXPECT_FALSE(c.UseTestMode);
  EXPECT_FALSE(c.CheckLimitThenDrawing);
  EXPECT_FALSE(c.CreateExceptionIfLimitsOn);
  EXPECT_EQ(c.SpoolDir, DefaultSpoolDir());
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
  if (expected.back() != '/') expected += '/';
  EXPECT_EQ(DefaultSpoolDir(), expected + "spool");
}

TEST_F(TManagerConfigTest, ResetLeavesInvertedPinsAlone) {
  TManagerConfig c;
  c.InvertedPins = 4;
  c.PulseWidth = 9;
  c.Reset();
  EXPECT_EQ(c.InvertedPins, 4u);
  EXPECT_EQ(c.PulseWidth, 3);
}

}  // namespace
