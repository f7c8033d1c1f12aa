#pragma once
// What the document window shows and works out without its widgets: the largest zoom of a page, the
// zoom box's items and the zoom a typed text stands for, the cursor position and the status texts, and
// the file name the save window proposes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

// The largest zoom a window allows for its page, so that the surface stays below 32700 pixels:
// 32700 / max(height + 10, width).
double MaxZoomFor(int pageWidth, int pageHeight);

// The smallest zoom a window allows for its page: the zoom at which the same measure of the page,
// max(height + 10, width), covers one pixel. Below it the page would be less than a pixel.
double MinZoomFor(int pageWidth, int pageHeight);

// What the status bar says when a zoom asked for was beyond the page's largest or smallest zoom (given
// as zooms, pixels per point): "The largest zoom of this page is 3270 %." or "The smallest ...".
std::string ZoomLimitText(double limit, bool largest);

// The zoom box's items for that largest zoom: "10", "20", "50" above 0.5, "100" above 1, then 200, 300,
// ... up to round(maxZoom) hundreds but not beyond 5000, and last round(maxZoom x 100).
std::vector<std::string> ZoomBoxItems(double maxZoom);

// The zoom box's text for a zoom: the zoom times 100, at most eight decimals, no trailing zeros.
std::string ZoomBoxText(double zoom);

// The zoom a typed text stands for (its number divided by 100); nothing when the text is no number or
// the zoom is not a finite number above 0.
std::optional<double> TypedZoom(std::string_view text);

// The cursor position of status panel 0 for the surface pixel (x, y): Y counts upward from the page's
// bottom edge. In points "Y %4d, X %4d", in millimetres "Y %4.4f, X %4.4f".
std::string CursorPositionText(int x, int y, double zoom, int pageHeight, int pointsPerMm, bool inMM);

// Status panels 1 to 3.
std::string PageSizeText(int pageWidth, int pageHeight, int pointsPerMm);
std::string StepText(int pointsPerMm);
std::string ScaleText(bool inMM);

// The name the save window proposes for a window of this caption: the caption's file-name part, cut
// before its first ".".
std::string ProposedSaveName(std::string_view caption);

}  // namespace strovex
