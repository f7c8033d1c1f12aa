/*
 * Converts between the editor settings and the text and flags the Settings dialog shows, and
 * checks the result. Loading formats numbers as text. SettingsOf parses them back onto a copy of
 * the current settings, with fallbacks for text that does not parse. CheckResolutionAndSpeeds
 * names the first value not above zero. StoreSettingsValues chains these and assigns the result
 * only when the check passes.
 */
#include "editor/ui/TSettingsValues.h"

#include <stdexcept>

#include "editor/model/EditorFunctions.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

constexpr int FallbackPointsPerMm = 40;
constexpr double FallbackSpeed = 0.25;
constexpr int FallbackOffset = 10;
constexpr int FallbackVertexRect = 6;
// Every confirmed store sets the segment hit tolerance to this value, whatever it was before.
constexpr int CatchDotsPerSegmentOnConfirm = 2;

std::string AboveZero(std::string_view name, const std::string& value) {
  return std::string(name) + " must be above 0 (it is " + value + ").";
}

}  // namespace

TSettingsValues LoadSettingsValues(const TEditorSettings& s) {
  TSettingsValues v;
  v.PointsPerMm = std::to_string(s.cPointsPerMm);
  v.MaxSpeedTravelXY = FormatReal(2, s.cCommonMaxSpeedTravelXY);
  v.MaxSpeedCuttingXY = FormatReal(2, s.cCommonMaxSpeedCuttingXY);
  v.MaxSpeedZ = FormatReal(2, s.cCommonMaxSpeedZ);
  v.XOffset = std::to_string(s.cXOffset);
  v.YOffset = std::to_string(s.cYOffset);
  v.UsePower = s.cUsePower;
  v.PowerX = s.cPowerX;
  v.PowerY = s.cPowerY;
  v.PowerZ = s.cPowerZ;
  v.Vertex = s.clVertex;
  v.VertexSelect = s.clVertexSelect;
  v.SelectedLineColor = s.cSelectedLineColor;
  // The settings hold the arrow colour as int32_t. It is cast to TColor here and back in
  // SettingsOf.
  v.DirectionArrowColor = static_cast<TColor>(s.DirectionArrowColor);
  v.VertexRect = std::to_string(s.cVertexRect);
  v.RullerInMM = s.RullerInMM;
  v.ShowCrossHairs = s.ShowCrossHairs;
  return v;
}

TEditorSettings SettingsOf(const TSettingsValues& v, const TEditorSettings& current) {
  // Starts from a copy of the current settings so that fields the dialog does not show survive
  // unchanged.
  TEditorSettings s = current;
  s.cPointsPerMm = StrToIntDef(v.PointsPerMm, FallbackPointsPerMm);
  s.cCommonMaxSpeedTravelXY = StrToRealDef(v.MaxSpeedTravelXY, FallbackSpeed);
  s.cCommonMaxSpeedCuttingXY = StrToRealDef(v.MaxSpeedCuttingXY, FallbackSpeed);
  s.cCommonMaxSpeedZ = StrToRealDef(v.MaxSpeedZ, FallbackSpeed);
  s.cXOffset = StrToIntDef(v.XOffset, FallbackOffset);
  s.cYOffset = StrToIntDef(v.YOffset, FallbackOffset);
  s.cUsePower = v.UsePower;
  // While power is off, the X, Y and Z flags keep their current values instead of taking the
  // boxes' states.
  if (s.cUsePower) {
    s.cPowerX = v.PowerX;
    s.cPowerY = v.PowerY;
    s.cPowerZ = v.PowerZ;
  }
  s.clVertex = v.Vertex;
  s.clVertexSelect = v.VertexSelect;
  s.cSelectedLineColor = v.SelectedLineColor;
  s.DirectionArrowColor = static_cast<int32_t>(v.DirectionArrowColor);
  s.cVertexRect = StrToIntDef(v.VertexRect, FallbackVertexRect);
  s.RullerInMM = v.RullerInMM;
  s.ShowCrossHairs = v.ShowCrossHairs;
  return s;
}

std::string CheckResolutionAndSpeeds(int pointsPerMm, double travelXY, double cuttingXY, double z) {
  // The resolution is checked first, so with several bad values only the first is reported. For
  // example, pointsPerMm 0 gives "<command name> must be above 0 (it is 0)."
  if (pointsPerMm <= 0) return AboveZero(GetCommandById(cmdPointsPerMm).Name, std::to_string(pointsPerMm));
  const struct {
    TJobCommandId id;
    double value;
  } speeds[] = {{cmdMaxSpeedTravelXY, travelXY}, {cmdMaxSpeedCuttingXY, cuttingXY}, {cmdMaxSpeedZ, z}};
  for (const auto& speed : speeds)
    if (!(speed.value > 0)) return AboveZero(GetCommandById(speed.id).Name, FormatReal(2, speed.value));
  return {};
}

std::string CheckSettings(const TEditorSettings& s) {
  return CheckResolutionAndSpeeds(s.cPointsPerMm, s.cCommonMaxSpeedTravelXY, s.cCommonMaxSpeedCuttingXY, s.cCommonMaxSpeedZ);
}

void StoreSettingsValues(const TSettingsValues& values, TEditorSettings& settings) {
  TEditorSettings stored = SettingsOf(values, settings);
  // The check runs before any write, so on refusal the caller's settings keep their old values.
  if (const std::string refusal = CheckSettings(stored); !refusal.empty()) throw std::runtime_error(refusal);
  stored.cCatchDotsPerSegment = CatchDotsPerSegmentOnConfirm;
  // The caller's settings are replaced in one assignment, after the tolerance has been set on the
  // checked copy.
  settings = stored;
}

}  // namespace strovex
