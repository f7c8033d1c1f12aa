/*
 * Checks, without widgets, how TEditorSettings turn into the texts and flags of the settings
 * window, how those are stored back, and what CheckSettings says of values it refuses.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/ui/TSettingsValues.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using test_support::ErrorOf;

TEST(SettingsValues, DefaultsShowAsTheWindowShowsThem) {
  const TSettingsValues v = LoadSettingsValues(TEditorSettings{});
  EXPECT_EQ(v.PointsPerMm, "40");
  EXPECT_EQ(v.MaxSpeedTravelXY, "0.25");
  EXPECT_EQ(v.MaxSpeedZ, "0.25");
  EXPECT_EQ(v.XOffset, "20");
  EXPECT_EQ(v.VertexRect, "6");
  EXPECT_EQ(v.Vertex, 0x00FF00u);
  EXPECT_EQ(v.DirectionArrowColor, 0x0000FFu);
  EXPECT_TRUE(v.UsePower);
  EXPECT_FALSE(v.RullerInMM);
}

TEST(SettingsValues, TextThatIsNoNumberStoresTheFallbacks) {
  // Besides empty and letter texts, the cases cover an integer too large for its field, where
  // "99999999999" falls back to 40, and a comma as the decimal separator, where "0,5" is read as
  // 0.5.
  const struct {
    // A pointer to member picks the one text each case changes, and stored reads the setting that
    // text lands in.
    std::string TSettingsValues::*field;
    const char* text;
    double expected;
    double (*stored)(const TEditorSettings&);
  } cases[] = {
      {&TSettingsValues::XOffset, "", 10, [](const TEditorSettings& s) { return double(s.cXOffset); }},
      {&TSettingsValues::YOffset, "x", 10, [](const TEditorSettings& s) { return double(s.cYOffset); }},
      {&TSettingsValues::PointsPerMm, "", 40, [](const TEditorSettings& s) { return double(s.cPointsPerMm); }},
      {&TSettingsValues::PointsPerMm, "99999999999", 40, [](const TEditorSettings& s) { return double(s.cPointsPerMm); }},
      {&TSettingsValues::VertexRect, "", 6, [](const TEditorSettings& s) { return double(s.cVertexRect); }},
      {&TSettingsValues::MaxSpeedCuttingXY, "fast", 0.25, [](const TEditorSettings& s) { return s.cCommonMaxSpeedCuttingXY; }},
      {&TSettingsValues::MaxSpeedZ, "0,5", 0.5, [](const TEditorSettings& s) { return s.cCommonMaxSpeedZ; }},
      {&TSettingsValues::MaxSpeedTravelXY, "12.5", 12.5, [](const TEditorSettings& s) { return s.cCommonMaxSpeedTravelXY; }},
  };
  for (const auto& c : cases) {
    TEditorSettings settings;
    // Both offsets start at 33, neither the default 20 nor the fallback 10, so reading back 10
    // shows that the fallback is a fixed value and not the previous one.
    settings.cXOffset = settings.cYOffset = 33;
    TSettingsValues v = LoadSettingsValues(settings);
    v.*c.field = c.text;
    StoreSettingsValues(v, settings);
    EXPECT_DOUBLE_EQ(c.stored(settings), c.expected) << c.text;
  }
}

TEST(SettingsValues, PowerBoxesAreStoredOnlyWhilePowerIsUsed) {
  TEditorSettings settings;
  TSettingsValues v = LoadSettingsValues(settings);
  v.UsePower = false;
  v.PowerX = v.PowerY = v.PowerZ = false;
  StoreSettingsValues(v, settings);
  EXPECT_FALSE(settings.cUsePower);
  // With power off the three boxes are not stored and keep their default true; with power on, the
  // same false boxes are stored.
  EXPECT_TRUE(settings.cPowerX && settings.cPowerY && settings.cPowerZ);
  v.UsePower = true;
  StoreSettingsValues(v, settings);
  EXPECT_TRUE(settings.cUsePower);
  EXPECT_FALSE(settings.cPowerX || settings.cPowerY || settings.cPowerZ);
}

TEST(SettingsValues, AResolutionOrSpeedNotAboveZeroIsRefusedAndNothingChanges) {
  const struct {
    std::string TSettingsValues::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {&TSettingsValues::PointsPerMm, "0", "PointsPerMm must be above 0 (it is 0)."},
      {&TSettingsValues::PointsPerMm, "-3", "PointsPerMm must be above 0 (it is -3)."},
      {&TSettingsValues::MaxSpeedTravelXY, "0", "MaxSpeedTravelXY must be above 0 (it is 0)."},
      {&TSettingsValues::MaxSpeedCuttingXY, "0.000", "MaxSpeedCuttingXY must be above 0 (it is 0)."},
      {&TSettingsValues::MaxSpeedZ, "-1", "MaxSpeedZ must be above 0 (it is -1)."},
  };
  for (const auto& c : cases) {
    TEditorSettings settings;
    TSettingsValues v = LoadSettingsValues(settings);
    // A valid X offset of 77 beside the bad value shows the store is all or nothing: the offset
    // stays 20 and the segment tolerance stays 4.
    v.XOffset = "77";
    v.*c.field = c.text;
    // CheckSettings gives the message without storing, and StoreSettingsValues throws the same
    // text as a runtime_error; "0.000" is named as 0.
    EXPECT_EQ(CheckSettings(SettingsOf(v, settings)), c.message);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { StoreSettingsValues(v, settings); }), c.message);
    EXPECT_EQ(settings.cXOffset, 20) << c.text;
    EXPECT_EQ(settings.cCatchDotsPerSegment, 4) << c.text;
  }
}

TEST(SettingsValues, ConfirmingSetsTheSegmentToleranceToTwo) {
  TEditorSettings settings;
  // Even values stored unchanged move the segment tolerance from 4 to 2.
  StoreSettingsValues(LoadSettingsValues(settings), settings);
  EXPECT_EQ(settings.cCatchDotsPerSegment, 2);
}

}  // namespace
}  // namespace strovex
