/*
 * Computes the document window's zoom limits, zoom box contents and status texts as plain values,
 * with no widgets. Both zoom limits divide by one page measure: the larger of height plus 10 and
 * width. Zoom box items and text express a zoom times 100, and TypedZoom reverses that.
 */
#include "editor/ui/TVectorWndValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/model/EditorFunctions.h"
#include "foundation/Format.h"

namespace strovex {

namespace {

double PageMeasure(int pageWidth, int pageHeight) {
  // For example, width 3000 and height 2000 give max(2010, 3000) = 3000, so MaxZoomFor is 32700 /
  // 3000 = 10.9.
  return std::max(static_cast<double>(pageHeight) + 10, static_cast<double>(pageWidth));
}

}  // namespace

double MaxZoomFor(int pageWidth, int pageHeight) { return 32700.0 / PageMeasure(pageWidth, pageHeight); }

double MinZoomFor(int pageWidth, int pageHeight) { return 1.0 / PageMeasure(pageWidth, pageHeight); }

std::string ZoomLimitText(double limit, bool largest) {
  return std::string(largest ? "The largest" : "The smallest") + " zoom of this page is " + ZoomBoxText(limit) + " %.";
}

std::vector<std::string> ZoomBoxItems(double maxZoom) {
  std::vector<std::string> items = {"10", "20"};
  if (maxZoom > 0.5) items.push_back("50");
  if (maxZoom > 1) items.push_back("100");
  // Capped at 50 hundreds. For example, maxZoom 10.9 rounds to 11, which gives the items 200 to
  // 1100, then a last item of "1090".
  const int hundreds = std::min(RoundToInt(maxZoom), 50);
  for (int i = 2; i <= hundreds; ++i) items.push_back(std::to_string(i * 100));
  items.push_back(std::to_string(RoundToInt(maxZoom * 100)));
  return items;
}

std::string ZoomBoxText(double zoom) { return FormatReal(0, zoom * 100); }

std::optional<double> TypedZoom(std::string_view text) {
  // The NaN fallback makes text that is not a number fail isfinite. For example, "250" gives 2.5,
  // while "0" or "-5" is refused.
  const double zoom = StrToRealDef(text, std::numeric_limits<double>::quiet_NaN()) / 100;
  if (!std::isfinite(zoom) || zoom <= 0) return std::nullopt;
  return zoom;
}

std::string CursorPositionText(int x, int y, double zoom, int pageHeight, int pointsPerMm, bool inMM) {
  if (inMM)
    return Format("Y %4.4f, X %4.4f", (pageHeight - y / zoom) / pointsPerMm, x / zoom / pointsPerMm);
  return Format("Y %4d, X %4d", pageHeight - RoundToInt(y / zoom), RoundToInt(x / zoom));
}

std::string PageSizeText(int pageWidth, int pageHeight, int pointsPerMm) {
  const double mm = pointsPerMm;
  return Format("Width %s x Height %s mm  (%d x %d points)", Format("%.2f", pageWidth / mm), Format("%.2f", pageHeight / mm),
                pageWidth, pageHeight);
}

std::string StepText(int pointsPerMm) { return Format("One step 1/%d mm", pointsPerMm); }

std::string ScaleText(bool inMM) { return inMM ? "Scale = mm" : "Scale = points"; }

std::string ProposedSaveName(std::string_view caption) {
  // Only '/' is treated as a separator.
  const std::size_t slash = caption.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? caption : caption.substr(slash + 1);
  // Without a '.', find returns npos and the whole name is kept. For example, "dir/part.v2.plt"
  // gives "part".
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace strovex
