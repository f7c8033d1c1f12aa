/*
 * Prepares and applies one document's work-space values: speeds, resolution, margins and a page
 * size taken from the drawing's bounds, plus three settings fields. LoadWorkSpaceValues reads them
 * as text. CheckWorkSpaceValues checks resolution and speeds with the same fallbacks
 * ApplyWorkSpaceValues uses. ApplyWorkSpaceValues writes the settings, then fits the page, then
 * sets the resolution and speeds. FitWorkSpace refits the page to the drawing's current bounds.
 */
#include "editor/ui/TWorkSpaceValues.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "editor/model/EditorFunctions.h"
#include "editor/ui/TSettingsValues.h"

namespace strovex {
namespace {

// The check and the apply both parse with these fallbacks, so they agree on what gets stored.
constexpr int FallbackPointsPerMm = 40;
constexpr double FallbackSpeed = 0.25;

// A size as a document's page takes it: one beyond the page's integers raises instead of wrapping.
int PageSize(int64_t size) { return RoundToInt(static_cast<double>(size)); }

}  // namespace

TDrawingSize DrawingSize(const TIntRect& bounds) {
  // An inverted rectangle gives a size of 0 by 0.
  if (bounds.Left > bounds.Right || bounds.Top > bounds.Bottom) return {};
  // The coordinates are widened to int64_t before subtracting. So, for example, Right at the int
  // maximum with Left -1 does not overflow int.
  return {std::llabs(static_cast<int64_t>(bounds.Right) - bounds.Left),
          std::llabs(static_cast<int64_t>(bounds.Bottom) - bounds.Top)};
}

TWorkSpaceValues LoadWorkSpaceValues(TPolyLines& document, const TEditorSettings& settings) {
  TWorkSpaceValues v;
  v.MaxSpeedTravelXY = FormatReal(2, document.MaxSpeedTravelXY);
  v.MaxSpeedCuttingXY = FormatReal(2, document.MaxSpeedCuttingXY);
  v.MaxSpeedZ = FormatReal(2, document.MaxSpeedZ);
  v.PointsPerMm = std::to_string(document.PointsPerMm);
  v.Bounds = document.GetBounds();
  // Width and height start as the drawing's own extent.
  ShowAutomaticSize(v);
  v.XOffset = std::to_string(document.XOffset);
  v.YOffset = std::to_string(document.YOffset);
  v.HomeSetting = settings.HomeSetting;
  v.UseAuxNearMoveZ = settings.UseAuxNearMoveZ;
  v.AuxNearMoveZNumber = settings.AuxNearMoveZNumber;
  return v;
}

void ShowAutomaticSize(TWorkSpaceValues& values) {
  const TDrawingSize size = DrawingSize(values.Bounds);
  values.Width = std::to_string(size.Width);
  values.Height = std::to_string(size.Height);
}

bool IntegerFieldNeedsReset(std::string_view text) {
  int32_t value = 0;
  // Both text that is not an integer and the value -1 count as needing a reset.
  return !TryStrToInt(text, value) || value == -1;
}

std::string NotIntegerMessage(std::string_view text) { return "\"" + std::string(text) + "\" is not correct integer value!"; }

std::string CheckWorkSpaceValues(const TWorkSpaceValues& v) {
  return CheckResolutionAndSpeeds(StrToIntDef(v.PointsPerMm, FallbackPointsPerMm), StrToRealDef(v.MaxSpeedTravelXY, FallbackSpeed),
                                  StrToRealDef(v.MaxSpeedCuttingXY, FallbackSpeed), StrToRealDef(v.MaxSpeedZ, FallbackSpeed));
}

void ApplyWorkSpaceValues(const TWorkSpaceValues& v, TPolyLines& document, TEditorSettings& settings) {
  // The settings fields are written first, so they stay changed even if a later step raises.
  settings.HomeSetting = v.HomeSetting;
  settings.UseAuxNearMoveZ = v.UseAuxNearMoveZ;
  settings.AuxNearMoveZNumber = v.AuxNearMoveZNumber;
  const int height = StrToInt(v.Height);
  const int width = StrToInt(v.Width);
  const int yOffset = StrToInt(v.YOffset);
  const int xOffset = StrToInt(v.XOffset);
  // The result is discarded; the call only raises when twice the margin plus the width leaves the
  // page's int range, before FitPage changes anything. For example, x offset 10 and width 500 give
  // 520.
  PageSize(2 * int64_t{xOffset} + width);
  PageSize(2 * int64_t{yOffset} + height);
  // FitPage takes the height before the width.
  document.FitPage(xOffset, yOffset, height, width, v.Bounds);
  // Resolution and speeds are written after the page fit, with the same fallbacks
  // CheckWorkSpaceValues used.
  document.PointsPerMm = StrToIntDef(v.PointsPerMm, FallbackPointsPerMm);
  document.MaxSpeedTravelXY = StrToRealDef(v.MaxSpeedTravelXY, FallbackSpeed);
  document.MaxSpeedCuttingXY = StrToRealDef(v.MaxSpeedCuttingXY, FallbackSpeed);
  document.MaxSpeedZ = StrToRealDef(v.MaxSpeedZ, FallbackSpeed);
}

void FitWorkSpace(TPolyLines& document, TDrawingPrint* print, TEventPacer pacer) {
  // One layout of the whole drawing: its objects are filed on the drawing surface once, at the end.
  TDocumentUpdate update(document);
  // The bounds are taken inside the update, with the pacer given to GetBounds.
  const TIntRect bounds = document.GetBounds(pacer);
  const TDrawingSize size = DrawingSize(bounds);
  PageSize(2 * int64_t{document.XOffset} + size.Width);
  PageSize(2 * int64_t{document.YOffset} + size.Height);
  // Width and height pass through PageSize again to become ints. The pacer is moved in because it
  // is not used afterwards.
  document.FitPage(document.XOffset, document.YOffset, PageSize(size.Height), PageSize(size.Width), bounds, print, std::move(pacer));
}

}  // namespace strovex
