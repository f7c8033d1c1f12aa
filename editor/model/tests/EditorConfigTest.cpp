/*
 * Checks that TPLTEditorConfig takes every default when the registry file holds only its header,
 * that one stored value overrides only its own field, and that values written by Save come back
 * through Load in a fresh object. The registry is a file named by the STROVEX_REGISTRY environment
 * variable, and each test rewrites it first so no test depends on what another left behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "editor/model/EditorConfig.h"

namespace strovex {
namespace {

void WriteRegistry(const std::string& text) {
  // Truncates the file before writing, and binary mode keeps each "\r\n" pair exactly as given.
  std::ofstream(std::getenv("STROVEX_REGISTRY"), std::ios::binary | std::ios::trunc) << text;
}

TEST(EditorConfig, AFreshKeyLoadsEveryDefault) {
  WriteRegistry("REGEDIT4\r\n\r\n");
  TPLTEditorConfig config;
  config.Load();
  EXPECT_EQ(config.cCatchDotsPerSegment, 4);
  EXPECT_EQ(config.cVertexRect, 6);
  EXPECT_EQ(config.cXOffset, 20);
  EXPECT_EQ(config.cYOffset, 20);
  EXPECT_EQ(config.cSelectedLineColor, 0xFF0000u);
  EXPECT_EQ(config.clVertex, 0x00FF00u);
  EXPECT_EQ(config.clVertexSelect, 0x0000FFu);
  EXPECT_TRUE(config.cUsePower && config.cPowerX && config.cPowerY && config.cPowerZ);
  EXPECT_EQ(config.cPointsPerMm, 40);
  EXPECT_DOUBLE_EQ(config.cCommonMaxSpeedTravelXY, 0.25);
  EXPECT_DOUBLE_EQ(config.cCommonMaxSpeedCuttingXY, 0.25);
  EXPECT_DOUBLE_EQ(config.cCommonMaxSpeedZ, 0.25);
  EXPECT_EQ(config.DirectionArrowColor, 0x0000FF);
  EXPECT_EQ(config.HomeSetting, 0);
  EXPECT_FALSE(config.UseAuxNearMoveZ);
  EXPECT_EQ(config.AuxNearMoveZNumber, 1);
  EXPECT_FALSE(config.RullerInMM);
  EXPECT_TRUE(config.ShowLineSkeleton && config.ShowGrid && config.ShowCrossHairs);
}

TEST(EditorConfig, OneStoredValueChangesOnlyItself) {
  WriteRegistry(
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00]\r\n"
      "\"cPointsPerMm\"=dword:00000050\r\n\r\n");
  TPLTEditorConfig config;
  config.Load();
  EXPECT_EQ(config.cPointsPerMm, 80);
  EXPECT_EQ(config.cXOffset, 20);
  EXPECT_TRUE(config.ShowGrid);
}

TEST(EditorConfig, SavedValuesComeBack) {
  WriteRegistry("REGEDIT4\r\n\r\n");
  {
    TPLTEditorConfig config;
    config.cCommonMaxSpeedZ = 1.75;
    config.HomeSetting = 3;
    config.UseAuxNearMoveZ = true;
    config.clVertex = 0x123456;
    // Save runs inside the inner scope, so the values must come back through the file and not
    // through a live object.
    config.Save();
  }
  TPLTEditorConfig again;
  again.Load();
  EXPECT_DOUBLE_EQ(again.cCommonMaxSpeedZ, 1.75);
  EXPECT_EQ(again.HomeSetting, 3);
  EXPECT_TRUE(again.UseAuxNearMoveZ);
  EXPECT_EQ(again.clVertex, 0x123456u);
  // The saved set counts 23 properties; a property added or dropped changes this number.
  EXPECT_EQ(again.Properties().size(), 23u);
}

}  // namespace
}  // namespace strovex
