/*
 * Tests the preview window, which lists the generated command text line by line: its caption for
 * each dialect, the text it shows, and the icon picked for each kind of line. ShowPreview drives
 * the modal window through WhenShown, while SetLines fills a preview built directly.
 */
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "PathToolsTestHost.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TfPreviev.h"

namespace strovex {
namespace {

using namespace testing_support;
using forms_test::Child;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class Preview : public ::testing::Test, public TTestWindow {};

TEST_F(Preview, CaptionNamesTheDialectAndTheWindow) {
  Line({{0, 0}, {10, 0}, {10, 10}});
  // jobDialect switches the fixture between the two dialects, so the caption prefix is checked for
  // each one.
  for (bool job : {true, false}) {
    jobDialect = job;
    QString title;
    int lines = 0;
    WhenShown<TfPreviev>([&](TfPreviev& preview) {
      title = preview.windowTitle();
      lines = preview.Lines()->count();
      Child<QPushButton>(preview, "bClose")->click();
    });
    ShowPreview(*this);
    EXPECT_EQ(title, job ? "KF-preview of file C" : "PLT-preview of file C");
    EXPECT_GT(lines, 0);
  }
}

TEST_F(Preview, ShowsTheWholeGeneratedTextWithoutEmptyLines) {
  Line({{0, 0}, {10, 0}, {10, 10}});
  reader.Document->AddDrill()->ToolNumber = 1;
  TCommandLineList expected;
  // SaveDrawing writes the same command text into expected, which becomes the reference for the
  // preview.
  reader.SaveDrawing({}, &expected);
  TfPreviev preview(*this);
  preview.SetLines(expected.Lines);
  ASSERT_EQ(preview.Lines()->count(), expected.Count());
  int empty = 0;
  for (int i = 0; i < expected.Count(); ++i) {
    EXPECT_EQ(preview.Lines()->item(i)->text().toStdString(), expected.Lines[static_cast<std::size_t>(i)].Text);
    empty += expected.Lines[static_cast<std::size_t>(i)].Text.empty();
  }
  EXPECT_EQ(empty, 1);  // the one after the header; none between the objects
}

TEST_F(Preview, IconsFollowTheLineKinds) {
  // Item and Z-step lines share one icon, and a line of no kind gets index 0.
  EXPECT_EQ(CommandLineIconIndex({"MoveXY 1, 2", ltItem}), 9);
  EXPECT_EQ(CommandLineIconIndex({"ChangeTool 1", ltToolChange}), 2);
  EXPECT_EQ(CommandLineIconIndex({"ZStep 0.5", ltZStep}), 9);
  EXPECT_EQ(CommandLineIconIndex({"ObjectOffset 2", ltObjectOffset}), 10);
  EXPECT_EQ(CommandLineIconIndex({"PointsPerMm 40", ltNone}), 0);
}

}  // namespace
}  // namespace strovex
