/*
 * Binds the editor's settings to the configuration store. The constructor publishes each field of
 * the TEditorSettings base under its own name, then resets the values to the struct's defaults.
 * Loading from the store is left to start-up code.
 */
#include "editor/model/EditorConfig.h"

namespace strovex {

// Null until start-up code creates it.
std::unique_ptr<TPLTEditorConfig> EditorConfig;

TPLTEditorConfig::TPLTEditorConfig(TRootKey root, std::string keyPath) : TIConfiguration(root, std::move(keyPath)) {
  publish("cCatchDotsPerSegment", cCatchDotsPerSegment);
  publish("cVertexRect", cVertexRect);
  publish("cXOffset", cXOffset);
  publish("cYOffset", cYOffset);
  publish("cSelectedLineColor", cSelectedLineColor);
  publish("clVertex", clVertex);
  publish("clVertexSelect", clVertexSelect);
  publish("cUsePower", cUsePower);
  publish("cPowerX", cPowerX);
  publish("cPowerY", cPowerY);
  publish("cPowerZ", cPowerZ);
  publish("cPointsPerMm", cPointsPerMm);
  publish("cCommonMaxSpeedTravelXY", cCommonMaxSpeedTravelXY);
  publish("cCommonMaxSpeedCuttingXY", cCommonMaxSpeedCuttingXY);
  publish("cCommonMaxSpeedZ", cCommonMaxSpeedZ);
  publish("DirectionArrowColor", DirectionArrowColor);
  publish("HomeSetting", HomeSetting);
  publish("UseAuxNearMoveZ", UseAuxNearMoveZ);
  publish("AuxNearMoveZNumber", AuxNearMoveZNumber);
  publish("RullerInMM", RullerInMM);
  publish("ShowLineSkeleton", ShowLineSkeleton);
  publish("ShowGrid", ShowGrid);
  publish("ShowCrossHairs", ShowCrossHairs);
  // Defaults are set last, after every field is published.
  SetDefaults();
}

// Assigns a value-initialised TEditorSettings onto the base part only, so the TIConfiguration part
// keeps its root and key path.
void TPLTEditorConfig::SetDefaults() { static_cast<TEditorSettings&>(*this) = TEditorSettings{}; }

}  // namespace strovex
