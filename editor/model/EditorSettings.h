#pragma once
// The editor's setting values with their defaults. The persisted settings object
// (TPLTEditorConfig) publishes exactly these fields; window-free code reads them through this type.

#include <cstdint>

#include "foundation/Font.h"

namespace strovex {

struct TEditorSettings {
  int32_t cCatchDotsPerSegment = 4;
  int32_t cVertexRect = 6;
  int32_t cXOffset = 20;
  int32_t cYOffset = 20;
  TColor cSelectedLineColor = 0xFF0000;
  TColor clVertex = 0x00FF00;
  TColor clVertexSelect = 0x0000FF;
  bool cUsePower = true;
  bool cPowerX = true;
  bool cPowerY = true;
  bool cPowerZ = true;
  int32_t cPointsPerMm = 40;
  double cCommonMaxSpeedTravelXY = 0.25;
  double cCommonMaxSpeedCuttingXY = 0.25;
  double cCommonMaxSpeedZ = 0.25;
  int32_t DirectionArrowColor = 0x0000FF;
  uint8_t HomeSetting = 0;  // 0 HOME, 1 HOMEZ, 2 HOMEXY, 3 none
  bool UseAuxNearMoveZ = false;
  uint8_t AuxNearMoveZNumber = 1;
  bool RullerInMM = false;
  bool ShowLineSkeleton = true;
  bool ShowGrid = true;
  bool ShowCrossHairs = true;
};

}  // namespace strovex
