#include <gtest/gtest.h>

#include "editor/view/GridStep.h"
#include "editor/view/ZoomArithmetic.h"

namespace strovex {
namespace {

TEST(GridStep, TheCandidateNearestFiftyPixelsButNeverNarrower) {
  const struct {
    double zoom;
    double step;
  } cases[] = {
      {1, 50},     // exactly 50 pixels
      {0.3, 200},  // 200 is closest to 166.7 and 60 pixels wide
      {2, 40},     // 20 is closest to 25 but only 40 pixels wide: the next one
      {32.7, 2},   // 1.53 is closest to 2
      {1e-12, 8e10},  // beyond the last candidate the step stays there
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ChooseGridStep(c.zoom).Step, c.step) << c.zoom;
}

TEST(GridStep, DecimalsOfTheLabelsInMillimetres) {
  EXPECT_EQ(ChooseGridStep(1, 40).Decimals, 2);    // 50 points = 1.25 mm
  EXPECT_EQ(ChooseGridStep(0.3, 40).Decimals, 0);  // 200 points = 5 mm
  EXPECT_EQ(ChooseGridStep(2, 40).Decimals, 0);    // 40 points = 1 mm
  EXPECT_EQ(ChooseGridStep(1, 1).Decimals, 0);
  EXPECT_EQ(ChooseGridStep(1, 3).Decimals, 10);  // 50 / 3 has no end
}

TEST(GridStep, RulerLabels) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 2, "0.00"},       {1.25, 2, "1.25"},         {2.5, 2, "2.50"},       {5, 0, "5"},
      {1000, 0, "1,000"},   {12345.678, 2, "12,346.00"}, {99999, 0, "99,999"}, {123456, 0, "1.2346E+05"},
      {-50, 0, "-50"},      {0.125, 3, "0.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRulerLabel(c.value, c.decimals), c.text) << c.value;
}

TEST(GridStep, RulerLabelsStandOnEnoughDivisionsToKeepApart) {
  EXPECT_EQ(RulerLabelEvery(50, 20, 6), 1);
  EXPECT_EQ(RulerLabelEvery(50, 44, 6), 1);   // exactly fits
  EXPECT_EQ(RulerLabelEvery(50, 45, 6), 2);
  EXPECT_EQ(RulerLabelEvery(52, 151, 6), 4);  // 157 pixels take a fourth division
  EXPECT_EQ(RulerLabelEvery(0, 30, 6), 1);
}

TEST(ZoomArithmetic, RectangleFillsEightyFivePercentOfTheTighterDirection) {
  EXPECT_DOUBLE_EQ(RectZoom(100, 50, 400, 300), 3.4);             // 50 x 3.4 = 170 fits the height
  EXPECT_DOUBLE_EQ(RectZoom(100, 90, 400, 300), 300 / 90.0 * 0.85);  // the height would not fit
  EXPECT_DOUBLE_EQ(RectZoom(50, 100, 400, 300), 2.55);
  EXPECT_DOUBLE_EQ(RectZoom(0, 100, 400, 300), 0);
  EXPECT_DOUBLE_EQ(FitPageZoom(400, 300, 190, 90), 0.95 * 2);  // the width is tighter: 400 / 200
  EXPECT_EQ(CentredScroll(100, 100, 3.4, 400), 310);  // 340 - |400 - 340| / 2
}

}  // namespace
}  // namespace strovex
