/*
 * Zoom and scroll arithmetic: a zoom that fits the page, a zoom that fills the client with a
 * rectangle, and a centring scroll position.
 */
#include "editor/view/ZoomArithmetic.h"

#include <algorithm>
#include <cmath>

#include "editor/model/EditorFunctions.h"

namespace strovex {

double FitPageZoom(int boxWidth, int boxHeight, int pageWidth, int pageHeight) {
  return 0.95 * std::min(boxHeight / (pageHeight + 10.0), boxWidth / (pageWidth + 10.0));
}

double RectZoom(double width, double height, int clientWidth, int clientHeight) {
  constexpr double fill = 0.85;
  if (width == 0 || height == 0) return 0;
  // The longer side is fitted first, and the other side is fitted if it then overflows. For 200 x
  // 100 points in a 400 x 100 client, 1.7 makes the height 170, so 0.85 is used.
  if (height < width) {
    const double zoom = clientWidth / width * fill;
    return height * zoom > clientHeight ? clientHeight / height * fill : zoom;
  }
  const double zoom = clientHeight / height * fill;
  return width * zoom > clientWidth ? clientWidth / width * fill : zoom;
}

int CentredScroll(double lesser, double extent, double zoom, int client) {
  return RoundToInt(lesser * zoom - std::fabs(client - extent * zoom) / 2);
}

}  // namespace strovex
