/*
 * Checks how the workspace values are read from a document and its settings, checked, and written
 * back. LoadWorkSpaceValues gives the size of the drawing and the settings as texts;
 * ApplyWorkSpaceValues parses them, lays the page around the drawing and moves the drawing into
 * the margins, and FitWorkSpace does the same with the document's own margins.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FormsTestSupport.h"
#include "editor/ui/TWorkSpaceValues.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using namespace forms_test;
using test_support::ErrorOf;

// The document is built on the fixture's settings, so settings must be declared before doc.
class WorkSpace : public ::testing::Test {
 protected:
  WorkSpace() : doc(settings) {}
  TEditorSettings settings;
  TPolyLines doc;
};

// The line spans 100..900 by 50..450, so the drawing measures 800 by 400.
TEST_F(WorkSpace, TheWindowShowsTheDocumentAndTheDrawingsSize) {
  AddLine(doc, {{100, 50}, {900, 450}});
  doc.MaxSpeedTravelXY = 12.5;
  settings.HomeSetting = 2;
  const TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
  EXPECT_EQ(v.Width, "800");
  EXPECT_EQ(v.Height, "400");
  EXPECT_EQ(v.MaxSpeedTravelXY, "12.5");
  // The fields not set here show their defaults: 0.25 for MaxSpeedZ, 40 points per mm and a margin
  // of 20.
  EXPECT_EQ(v.MaxSpeedZ, "0.25");
  EXPECT_EQ(v.PointsPerMm, "40");
  EXPECT_EQ(v.XOffset, "20");
  EXPECT_EQ(v.HomeSetting, 2);
  EXPECT_FALSE(v.Manual);
}

// With nothing drawn the page is just the two margins of 20, so 40 by 40, and fitting leaves it
// so.
TEST_F(WorkSpace, AnEmptyDrawingHasNoSizeSoItsPageIsTheMargins) {
  const TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
  EXPECT_EQ(v.Width, "0");
  EXPECT_EQ(v.Height, "0");
  ApplyWorkSpaceValues(v, doc, settings);
  EXPECT_EQ(doc.PageWidth, 40);
  EXPECT_EQ(doc.PageHeight, 40);
  FitWorkSpace(doc);
  EXPECT_EQ(doc.PageWidth, 40);
}

TEST_F(WorkSpace, ConfirmingLaysThePageAroundTheDrawingAndTakesTheSettings) {
  TGrPolyLine* line = AddLine(doc, {{100, 50}, {900, 450}});
  TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
  v.Manual = true;
  v.Width = "1000";
  v.Height = "500";
  v.XOffset = "10";
  v.YOffset = "30";
  v.PointsPerMm = "80";
  v.MaxSpeedCuttingXY = "letters";
  v.MaxSpeedZ = "2";
  v.HomeSetting = 3;
  v.UseAuxNearMoveZ = true;
  v.AuxNearMoveZNumber = 2;
  ApplyWorkSpaceValues(v, doc, settings);
  // 1000 wide plus a margin of 10 on each side gives 1020; 500 high plus 30 on each side gives
  // 560.
  EXPECT_EQ(doc.PageWidth, 1020);
  EXPECT_EQ(doc.PageHeight, 560);
  // The drawing is moved so that its corner sits at the margins (10, 30).
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 10);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 30);
  EXPECT_EQ(doc.XOffset, 10);
  EXPECT_EQ(doc.YOffset, 30);
  EXPECT_EQ(doc.PointsPerMm, 80);
  // A speed that is not a number falls back to 0.25.
  EXPECT_DOUBLE_EQ(doc.MaxSpeedCuttingXY, 0.25);
  EXPECT_DOUBLE_EQ(doc.MaxSpeedZ, 2);
  EXPECT_EQ(settings.HomeSetting, 3);
  EXPECT_TRUE(settings.UseAuxNearMoveZ);
  EXPECT_EQ(settings.AuxNearMoveZNumber, 2);
}

TEST_F(WorkSpace, ASizeOrMarginThatIsNoIntegerRaisesWithTheDocumentUnchanged) {
  TGrPolyLine* line = AddLine(doc, {{100, 50}, {900, 450}});
  // Each pass empties one field through a member pointer; parsing fails before anything is
  // applied, so the page width stays 20 and the line does not move.
  for (std::string TWorkSpaceValues::*field : {&TWorkSpaceValues::Width, &TWorkSpaceValues::Height, &TWorkSpaceValues::XOffset,
                                              &TWorkSpaceValues::YOffset}) {
    TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
    v.*field = "";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { ApplyWorkSpaceValues(v, doc, settings); }), "'' is not a valid integer value");
    EXPECT_EQ(doc.PageWidth, 20);
    EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 100);
  }
  TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
  // The largest int plus the margins overflows, which raises a range error instead of wrapping.
  v.Width = "2147483647";
  EXPECT_THROW(ApplyWorkSpaceValues(v, doc, settings), std::range_error);
  EXPECT_EQ(doc.PageWidth, 20);
}

TEST_F(WorkSpace, AResolutionOrSpeedNotAboveZeroCannotBeConfirmed) {
  TWorkSpaceValues v = LoadWorkSpaceValues(doc, settings);
  EXPECT_EQ(CheckWorkSpaceValues(v), "");
  v.PointsPerMm = "0";
  EXPECT_EQ(CheckWorkSpaceValues(v), "PointsPerMm must be above 0 (it is 0).");
  // An empty text counts as the default of 40, which passes the check.
  v.PointsPerMm = "";  // no number: 40
  EXPECT_EQ(CheckWorkSpaceValues(v), "");
  v.MaxSpeedTravelXY = "0";
  EXPECT_EQ(CheckWorkSpaceValues(v), "MaxSpeedTravelXY must be above 0 (it is 0).");
}

TEST(WorkSpaceFields, TheIntegerFieldsRestartFromTwentyAfterTextThatIsNoInteger) {
  for (const char* text : {"", "-1", "abc", "1.5"}) EXPECT_TRUE(IntegerFieldNeedsReset(text)) << text;
  for (const char* text : {"0", "20", "-2", "12345"}) EXPECT_FALSE(IntegerFieldNeedsReset(text)) << text;
  EXPECT_EQ(NotIntegerMessage(""), "\"\" is not correct integer value!");
}

// The drawing spans -50..150 by -20..80; adding margins 5 and 7 on each side gives 210 by 114, and
// its corner moves to (5, 7).
TEST_F(WorkSpace, FittingAfterAnImportUsesTheDocumentsOwnMargins) {
  TGrPolyLine* line = AddLine(doc, {{-50, -20}, {150, 80}});
  doc.XOffset = 5;
  doc.YOffset = 7;
  FitWorkSpace(doc);
  EXPECT_EQ(doc.PageWidth, 210);
  EXPECT_EQ(doc.PageHeight, 114);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 5);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 7);
}

}  // namespace
}  // namespace strovex
