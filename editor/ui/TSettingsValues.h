#pragma once
// The contents of the Settings window without the window: the text of every field and the state of
// every box, loaded from the settings and stored back with the fallbacks for text that is not a number.
// The window only copies these values to and from its controls.

#include <string>

#include "editor/model/EditorSettings.h"

namespace strovex {

struct TSettingsValues {
  std::string PointsPerMm;
  std::string MaxSpeedTravelXY, MaxSpeedCuttingXY, MaxSpeedZ;
  std::string XOffset, YOffset;
  bool UsePower = true;
  bool PowerX = true, PowerY = true, PowerZ = true;
  TColor Vertex = 0, VertexSelect = 0, SelectedLineColor = 0, DirectionArrowColor = 0;
  std::string VertexRect;
  bool RullerInMM = false;
  bool ShowCrossHairs = true;
};

// What the controls show for these settings.
TSettingsValues LoadSettingsValues(const TEditorSettings& settings);

// The settings the values stand for: text that is no number gives 40 points per mm, 0.25 mm/s, 10
// points of offset and 6 pixels of handle; the power boxes count only while power is used.
TEditorSettings SettingsOf(const TSettingsValues& values, const TEditorSettings& current);

// Why the settings cannot be taken (documents divide by the resolution, the machine by the speeds),
// or the empty text.
std::string CheckSettings(const TEditorSettings& settings);

// Why a document cannot take this resolution and these speeds, or the empty text.
std::string CheckResolutionAndSpeeds(int pointsPerMm, double travelXY, double cuttingXY, double z);

// Confirming the Settings window: the values go into the settings, and the hit tolerance around
// segments is set to 2 pixels. Raises, with nothing changed, when CheckSettings refuses them.
void StoreSettingsValues(const TSettingsValues& values, TEditorSettings& settings);

}  // namespace strovex
