#pragma once
// The contents of the work-space window without the window: the document's speeds, page and margins,
// the home and auxiliary settings of job files, and what confirming them does to the document.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/model/PolyLines.h"

namespace strovex {

struct TWorkSpaceValues {
  std::string MaxSpeedTravelXY, MaxSpeedCuttingXY, MaxSpeedZ;
  bool Manual = false;  // the page size is typed, else it follows the drawing
  std::string Width, Height;
  std::string XOffset, YOffset;
  std::string PointsPerMm;
  TIntRect Bounds;  // the drawing's bounds when the window opened
  uint8_t HomeSetting = 0;
  bool UseAuxNearMoveZ = false;
  uint8_t AuxNearMoveZNumber = 1;
};

inline constexpr int HomeSettingCount = 4;  // HOME, HOMEZ, HOMEXY, none
inline constexpr int AuxNumberMin = 1, AuxNumberMax = 3;

// The size of a drawing with these bounds, in points; 0 by 0 for an empty drawing (whose bounds are
// inverted), so that its page is the margins alone.
struct TDrawingSize {
  int64_t Width = 0, Height = 0;
};
TDrawingSize DrawingSize(const TIntRect& bounds);

// What the window shows for the document and the settings.
TWorkSpaceValues LoadWorkSpaceValues(TPolyLines& document, const TEditorSettings& settings);
// The width and height fields in automatic mode: the drawing's size.
void ShowAutomaticSize(TWorkSpaceValues& values);

// The integer fields' check before each key: true when the text is no integer or is -1; the field then
// reports it and starts again from ResetIntegerText.
bool IntegerFieldNeedsReset(std::string_view text);
inline constexpr const char* ResetIntegerText = "20";
// "\"%s\" is not correct integer value!"
std::string NotIntegerMessage(std::string_view text);

// Why the window cannot be confirmed with these values (a resolution or a speed not above 0), or the
// empty text.
std::string CheckWorkSpaceValues(const TWorkSpaceValues& values);

// Confirming the window: the home and auxiliary settings go into the settings (not saved); then the
// page size and margins are read as integers (text that is not one raises "'%s' is not a valid integer
// value" and the document stays as it was), the page is laid around the remembered bounds, and the
// resolution (40 when it is no number) and the speeds (0.25 when no number) are set.
void ApplyWorkSpaceValues(const TWorkSpaceValues& values, TPolyLines& document, TEditorSettings& settings);

// Lays the page around the drawing with the document's own margins (after a plug-in import), in one
// update of the document, handing control to the event loop through pacer now and then. With print,
// the geometry of the drawing as moved goes into it (TPolyLines::FitPage).
void FitWorkSpace(TPolyLines& document, TDrawingPrint* print = nullptr, TEventPacer pacer = {});

}  // namespace strovex
