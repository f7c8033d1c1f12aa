#pragma once
// The arithmetic of the surface's zoom commands, in points and pixels.

namespace strovex {

// The whole page (plus 10 points each way) in the scroll box, at 95 %.
double FitPageZoom(int boxWidth, int boxHeight, int pageWidth, int pageHeight);

// The zoom that makes a rectangle of width x height points fill 85 % of the client area in its tighter
// direction; 0 for a rectangle without extent.
double RectZoom(double width, double height, int clientWidth, int clientHeight);

// The scroll position that centres an extent starting at `lesser` (points) in the client's size.
int CentredScroll(double lesser, double extent, double zoom, int client);

}  // namespace strovex
