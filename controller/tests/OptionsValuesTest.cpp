/*
 * Tests the text model of the options window against the settings. LoadOptionsValues turns a
 * TManagerConfig and an inverted pin set into number texts, check boxes, folder texts, pin choices
 * and inverted flags. SaveOptionsValues parses them back and stores a fallback for any text that
 * is no number. CheckNumberFields and CheckSpoolFolders return a problem text, or an empty text
 * when all is well. Each test starts from a new config object and the default inverted pins.
 */
#include <gtest/gtest.h>

#include <limits>

#include "controller/OptionsValues.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

class OptionsValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { AppDir = "/opt/strovex/"; }
  TManagerConfig config;
  TPinSet inverted = DefaultInvertedPinSet();
};

// The base port is shown in "$" hex. values.inverted is indexed by pin number minus one, so index
// 0 is pin 1.
TEST_F(OptionsValuesTest, DefaultsShowAsTheWindowShowsThem) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  EXPECT_EQ(values.numbers.at("eBasePort"), "$378");
  EXPECT_EQ(values.numbers.at("ePulseWidth"), "3");
  EXPECT_EQ(values.numbers.at("ecMaxHomePulses"), "16000000");
  EXPECT_EQ(values.numbers.at("ebc_X"), "0");
  EXPECT_EQ(values.searchInterval, "5");
  EXPECT_TRUE(values.checks.at("cbUseRump"));
  EXPECT_TRUE(values.pins.OkEnabled());
  for (const TPinBoxInfo& info : PinBoxTable) EXPECT_FALSE(values.pins.Marked(info.box)) << info.objectName;
  EXPECT_TRUE(values.inverted[0]);    // pin 1
  EXPECT_FALSE(values.inverted[1]);   // pin 2
  EXPECT_TRUE(values.inverted[16]);   // pin 17
}

// Every number text is emptied except the XY steps, and the search interval gets "3", which is
// raised to 5. The fallbacks are fixed values, not the loaded ones: pulse width was shown as 3 but
// is stored as 10.
TEST_F(OptionsValuesTest, TextThatIsNoNumberFallsBack) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  for (auto& [name, text] : values.numbers) text = "";
  values.numbers["eHardWarePointsPerMmXY"] = "200";
  values.searchInterval = "3";
  EXPECT_EQ(SaveOptionsValues(values, config, inverted), 5);
  EXPECT_EQ(config.SearchInterval, 5);
  EXPECT_EQ(config.HardWarePointsPerMmXY, 200);
  EXPECT_EQ(config.HardWarePointsPerMmZ, 1600);
  EXPECT_EQ(config.cMaxHomePulses, 2000000u);  // 10000 x the XY steps just stored
  EXPECT_EQ(config.BasePort, 888);
  EXPECT_EQ(config.PulseWidth, 10);
  EXPECT_EQ(config.EnablesDelay, 50);
  EXPECT_EQ(config.AuxDelay, 50);
  EXPECT_EQ(config.JogXYDelay, 4);
  EXPECT_EQ(config.JogZDelay, 4);
  EXPECT_EQ(config.CountRumpSteps, 500);
  EXPECT_EQ(config.RumpSegment, 1);
  EXPECT_EQ(config.RumpFactor, 1);
  EXPECT_EQ(config.bc_X, 0.5);
  EXPECT_EQ(config.bc_Y, 0.5);
  EXPECT_EQ(config.bc_Z, 0.5);
}

// Any whole-number field takes "$" hex, and a real field takes a fraction. "65537" is 0x10001, and
// the 16-bit jog delay keeps 0x0001.
TEST_F(OptionsValuesTest, NumbersAreReadAsTypedAndNarrowedToTheSetting) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  values.numbers["eBasePort"] = "$2BC";
  values.numbers["ePulseWidth"] = "$A";
  values.numbers["ebc_Y"] = "0.125";
  values.numbers["eJogXYDelay"] = "65537";  // a 16-bit setting keeps the low 16 bits
  SaveOptionsValues(values, config, inverted);
  EXPECT_EQ(config.BasePort, 0x2BC);
  EXPECT_EQ(config.PulseWidth, 10);
  EXPECT_EQ(config.bc_Y, 0.125);
  EXPECT_EQ(config.JogXYDelay, 1);
}

// A damaged settings store can hold a backlash value that is no number: the window still opens,
// shows it as such, and confirming stores the fallback.
TEST_F(OptionsValuesTest, NonFiniteBacklashOpensAndFallsBack) {
  config.bc_X = std::numeric_limits<double>::quiet_NaN();
  config.bc_Y = std::numeric_limits<double>::infinity();
  config.bc_Z = -std::numeric_limits<double>::infinity();
  TOptionsValues values;
  ASSERT_NO_THROW(values = LoadOptionsValues(config, inverted));
  // Non-finite values are shown as "NAN", "INF" and "-INF". These texts do not parse as numbers,
  // so saving stores the 0.5 fallback.
  EXPECT_EQ(values.numbers["ebc_X"], "NAN");
  EXPECT_EQ(values.numbers["ebc_Y"], "INF");
  EXPECT_EQ(values.numbers["ebc_Z"], "-INF");
  SaveOptionsValues(values, config, inverted);
  EXPECT_EQ(config.bc_X, 0.5);
  EXPECT_EQ(config.bc_Y, 0.5);
  EXPECT_EQ(config.bc_Z, 0.5);
}

// A driver mode above 1 is shown as 1, and saving stores the shown 1.
TEST_F(OptionsValuesTest, DriverAboveOneShowsAndStoresAsOne) {
  config.PortDriverMode = 2;
  TOptionsValues values = LoadOptionsValues(config, inverted);
  EXPECT_EQ(values.portDriver, 1);
  SaveOptionsValues(values, config, inverted);
  EXPECT_EQ(config.PortDriverMode, 1);
}

// Choosing pin 16 for Aux1 takes it from Aux3, which is stored as 0. Boxes left alone keep their
// pins, and the XY register box still shows Data, stored as 1.
TEST_F(OptionsValuesTest, PinsAndInvertedPinsAreStored) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  values.pins.SelectPin(TPinBox::LimitZ, 0);
  values.pins.SelectPin(TPinBox::Aux1, 16);  // taken from Aux3
  values.inverted.fill(false);
  // values.inverted uses index pin − 1, while the stored pin set is tested by pin number, so index
  // 4 comes out as bit 5.
  values.inverted[4] = true;  // pin 5
  SaveOptionsValues(values, config, inverted);
  EXPECT_EQ(config.pinLimitZ, 0);
  EXPECT_EQ(config.pinAux1, 16);
  EXPECT_EQ(config.pinAux3, 0);
  EXPECT_EQ(config.pinStepX, 2);
  EXPECT_EQ(config.MoveDirXYRegister, 1);
  EXPECT_EQ(inverted.count(), 1u);
  EXPECT_TRUE(inverted.test(5));
}

// Every field is set away from its default, saved to the settings store, and read back through a
// second config object. The reloaded texts must match what was typed.
TEST_F(OptionsValuesTest, EverySettingSurvivesTheStore) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  values.numbers["eHardWarePointsPerMmXY"] = "800";
  values.numbers["eHardWarePointsPerMmZ"] = "400";
  values.numbers["ecMaxHomePulses"] = "123456";
  values.numbers["eBasePort"] = "$278";
  values.numbers["ePulseWidth"] = "7";
  values.numbers["eEnablesDelay"] = "60";
  values.numbers["eAuxDelay"] = "70";
  values.numbers["eJogXYDelay"] = "9";
  values.numbers["eJogZDelay"] = "3";
  values.numbers["eCountRampSteps"] = "300";
  values.numbers["eRumpSegment"] = "2";
  values.numbers["eRumpFactor"] = "5";
  values.numbers["ebc_X"] = "0.1";
  values.numbers["ebc_Y"] = "0.2";
  values.numbers["ebc_Z"] = "0.3";
  // Flips every check box, so each one must survive in its changed state.
  for (auto& [name, checked] : values.checks) checked = !checked;
  values.searchInterval = "30";
  values.spoolDir = "/srv/spool";
  values.tempSpoolDir = "/srv/temp";
  values.archiveSpoolDir = "/srv/done";
  values.portDriver = 1;
  values.pins.SelectPin(TPinBox::StepX, 16);
  values.inverted.fill(false);
  values.inverted[13] = true;
  SaveOptionsValues(values, config, inverted);
  // The reload reads the inverted pins from the global set, so the saved set is copied there. The
  // global is put back to the default at the end for later tests.
  InvertedPinSet = inverted;
  config.Save();

  TManagerConfig loaded;
  loaded.Load();
  TOptionsValues reloaded = LoadOptionsValues(loaded, InvertedPinSet);
  EXPECT_EQ(reloaded.numbers, values.numbers);
  EXPECT_EQ(reloaded.checks, values.checks);
  EXPECT_EQ(reloaded.searchInterval, "30");
  EXPECT_EQ(reloaded.spoolDir, "/srv/spool");
  EXPECT_EQ(reloaded.tempSpoolDir, "/srv/temp");
  EXPECT_EQ(reloaded.archiveSpoolDir, "/srv/done");
  EXPECT_EQ(reloaded.portDriver, 1);
  for (const TPinBoxInfo& info : PinBoxTable) EXPECT_EQ(reloaded.pins.Text(info.box), values.pins.Text(info.box));
  EXPECT_EQ(reloaded.inverted, values.inverted);
  InvertedPinSet = DefaultInvertedPinSet();
}

// Only the ramp factor has a range, 1 to 100. The problem text names the field by its label and
// repeats the number as typed, however large. Empty text is no number and passes, because saving
// stores the fallback.
TEST_F(OptionsValuesTest, ARampFactorOutsideOneToHundredIsRefusedNamingTheField) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"150", "Ramp factor (1%-100%) must be from 1 to 100 (it is 150)."},
      {"0", "Ramp factor (1%-100%) must be from 1 to 100 (it is 0)."},
      {"99999999999999", "Ramp factor (1%-100%) must be from 1 to 100 (it is 99999999999999)."},
      {"1", ""},
      {"100", ""},
      {"", ""},  // no number: stored as its fallback
  };
  for (const auto& c : cases) {
    TOptionsValues values = LoadOptionsValues(config, inverted);
    values.numbers["eCountRampSteps"] = "100000";  // the other numbers have no range
    values.numbers["eRumpFactor"] = c.text;
    EXPECT_EQ(CheckNumberFields(values), c.problem) << c.text;
  }
}

// Folders are compared after their paths are normalised: "/srv/./spool/" counts as the spool
// folder. Both the archive and the temp folder are refused when they equal it.
TEST_F(OptionsValuesTest, SpoolFolderMustDifferFromTheOtherTwo) {
  TOptionsValues values = LoadOptionsValues(config, inverted);
  values.spoolDir = "/srv/spool";
  values.tempSpoolDir = "/srv/temp";
  values.archiveSpoolDir = "/srv/done";
  EXPECT_EQ(CheckSpoolFolders(values), "");
  values.archiveSpoolDir = "/srv/./spool/";
  EXPECT_NE(CheckSpoolFolders(values), "");
  values.archiveSpoolDir = "/srv/done";
  values.tempSpoolDir = "/srv/spool";
  EXPECT_NE(CheckSpoolFolders(values), "");
}

}  // namespace
}  // namespace strovex
