#pragma once
// The step of the grid and of the ruler divisions for a zoom: the candidate of {1, 2, 4, 5, 8} x 10^n
// (n = 0 to 10, 55 values) closest to 50 pixels, or the next larger one when it would give cells
// narrower than 50 pixels, so that a major cell is at least 50 pixels wide. Past the last candidate
// the step stays at 8 x 10^10.

#include <string>

namespace strovex {

struct TGridStep {
  double Step = 1;   // points
  int Decimals = 0;  // digits after the decimal point of the ruler labels
};

// unit: points per label unit (the document's PointsPerMm for millimetres, else 1).
TGridStep ChooseGridStep(double zoom, int unit = 1);

// Labels are written at every n-th major division, n the least count of divisions of majorPixels that
// the widest label and a gap of gapPixels fit into, so that no two labels run into each other.
int RulerLabelEvery(double majorPixels, int widestLabelPixels, int gapPixels);

// A ruler label: thousands separators, exactly `decimals` digits after ".", at most 5 significant
// digits, and scientific notation when the value has more than 5 digits before the decimal point.
std::string FormatRulerLabel(double value, int decimals);

}  // namespace strovex
