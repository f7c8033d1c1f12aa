/*
 * Tests the spiral pocket dialog: its tool table, its defaults, the Z-step input filter, and its
 * refusals. They also test what RunPocketFill does with the answer. RunPocketFill opens the dialog
 * only when something is selected, and WhenShown queues the clicks made on that modal dialog. The
 * fixture supplies the tools table and the reader's document, and SelectTwoSquares sets up the
 * usual selection.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "PathToolsTestHost.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TSpiralPocketForm.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using namespace testing_support;
using test_support::ErrorOf;
using forms_test::Child;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class SpiralPocket : public ::testing::Test, public TTestWindow {
 protected:
  // Two 10 mm squares selected.
  void SelectTwoSquares() {
    TPolyLines& doc = *reader.Document;
    // Each side is 400 points, which is 10 mm at 40 points per mm.
    doc.Selects.Add(Line({{100, 100}, {500, 100}, {500, 500}, {100, 500}, {100, 100}}));
    // A drill sits between the squares in the selection, so the document starts with three
    // objects.
    doc.Selects.Add(doc.AddDrill());
    doc.Selects.Add(Line({{700, 100}, {1100, 100}, {1100, 500}, {700, 500}, {700, 100}}));
  }
};

TEST_F(SpiralPocket, ShowsTheToolTableAndTheDefaults) {
  TSpiralPocketForm form(tools);
  EXPECT_EQ(form.windowTitle(), "Spiral pocket");
  auto* combo = Child<QComboBox>(form, "cbToolsOfPen");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "1 - Tool 1");
  EXPECT_EQ(combo->currentIndex(), 0);
  auto* diameter = Child<QLineEdit>(form, "eToolDiameter");
  auto* depth = Child<QLineEdit>(form, "eToolDepth");
  EXPECT_FALSE(diameter->isEnabled());
  EXPECT_EQ(diameter->text(), "1");
  EXPECT_EQ(depth->text(), "1");
  // Overlap is a percentage from 1 to 90 and starts at 20.
  EXPECT_EQ(Child<QSpinBox>(form, "seToolOverlap")->value(), 20);
  EXPECT_EQ(Child<QSpinBox>(form, "seToolOverlap")->minimum(), 1);
  EXPECT_EQ(Child<QSpinBox>(form, "seToolOverlap")->maximum(), 90);
  EXPECT_EQ(form.ZStepText(), "1");
  EXPECT_EQ(Child<QGroupBox>(form, "grbFillMethod")->title(), "Method of filling");
  EXPECT_EQ(form.Method(), TPocketFillMethod::Vector);
  // Factor is 1 minus overlap/100: an overlap of 20 gives 0.8, and an overlap of 90 gives 0.1.
  EXPECT_DOUBLE_EQ(form.Factor(), 0.8);
  EXPECT_TRUE(Child<QPushButton>(form, "bGo")->isDefault());

  combo->setCurrentIndex(1);
  // Choosing the second tool loads its diameter and depth from the fixture's table.
  EXPECT_EQ(diameter->text(), "2");
  EXPECT_EQ(depth->text(), "1.5");
  EXPECT_EQ(form.ToolNumber(), 2);
  Child<QSpinBox>(form, "seToolOverlap")->setValue(90);
  EXPECT_DOUBLE_EQ(form.Factor(), 0.1);
}

TEST_F(SpiralPocket, TheZStepTakesDigitsAndTheDecimalSeparatorOnly) {
  TSpiralPocketForm form(tools);
  auto* zStep = Child<QLineEdit>(form, "eZStep");
  zStep->clear();
  // The minus sign and the letters are dropped, and only one decimal separator remains, which
  // leaves "0.5".
  QTest::keyClicks(zStep, "-0a,.5x");
  EXPECT_EQ(zStep->text(), "0.5");
  // An unfinished number such as "0." is still accepted as text.
  QTest::keyClick(zStep, Qt::Key_Backspace);
  EXPECT_EQ(zStep->text(), "0.");
}

TEST_F(SpiralPocket, WithoutToolsGoIsDisabled) {
  // With an empty tool table, Go is disabled and the diameter box is left blank.
  tools.Records.clear();
  TSpiralPocketForm form(tools);
  EXPECT_FALSE(Child<QPushButton>(form, "bGo")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(form, "eToolDiameter")->text().isEmpty());
}

TEST_F(SpiralPocket, AToolThatCannotCutIsRefusedAndTheDialogStays) {
  // A zero diameter makes Go refuse. The text goes to OnRefusal, the dialog stays open and its
  // result stays Rejected.
  tools.Records[0].ToolDiameter = 0;
  TSpiralPocketForm form(tools);
  QStringList refusals;
  form.OnRefusal = [&](const QString& text) { refusals << text; };
  form.show();
  Child<QPushButton>(form, "bGo")->click();
  EXPECT_EQ(refusals, QStringList{"Tool with number = 1 has the diameter 0 mm: a pocket is filled only with a tool whose diameter is above 0."});
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(SpiralPocket, WithoutASelectionNothingIsShown) {
  Line({{100, 100}, {500, 100}, {500, 500}});
  // Without a selection, RunPocketFill returns false and the document keeps its single line.
  EXPECT_FALSE(RunPocketFill(*reader.Document, tools));
  EXPECT_EQ(reader.Document->Count(), 1);
}

TEST_F(SpiralPocket, GoFillsEverySelectedPolylineWithTheChosenMethodAndZStep) {
  SelectTwoSquares();
  WhenShown<TSpiralPocketForm>([](TSpiralPocketForm& form) {
    Child<QLineEdit>(form, "eZStep")->setText("0.5");
    // The method radios are found by their text.
    for (auto* radio : form.findChildren<QRadioButton*>())
      if (radio->text() == "Scale method") radio->setChecked(true);
    Child<QPushButton>(form, "bGo")->click();
  });
  EXPECT_TRUE(RunPocketFill(*reader.Document, tools, &widget));
  TPolyLines& doc = *reader.Document;
  ASSERT_GT(doc.Count(), 3);
  double leftmost = 1e9, rightmost = -1e9;
  // Fill paths are appended after the three selected objects, so the scan starts at index 3.
  for (int i = 3; i < doc.Count(); ++i) {
    auto* path = dynamic_cast<TGrPolyLine*>(doc.Objects(i));
    ASSERT_TRUE(path);
    EXPECT_DOUBLE_EQ(path->ZStep, 0.5);
    // Scale method: the cuts run through the points of each square's grid, a cell (32 points) apart.
    const double x = path->Vertex(0)->X;
    // x below 600 belongs to the left square, whose grid starts at 100; other x values belong to
    // the right square, starting at 700. For example, x = 164 gives 64 mod 32 = 0.
    EXPECT_DOUBLE_EQ(std::fmod(x - (x < 600 ? 100 : 700), 32), 0);
    leftmost = std::min(leftmost, path->Vertex(0)->X);
    rightmost = std::max(rightmost, path->Vertex(0)->X);
  }
  // Paths on both sides show that both squares were filled.
  EXPECT_LT(leftmost, 500);
  EXPECT_GT(rightmost, 700);
}

TEST_F(SpiralPocket, ANegativeZStepIsRefusedAfterTheDialog) {
  SelectTwoSquares();
  WhenShown<TSpiralPocketForm>([](TSpiralPocketForm& form) {
    Child<QLineEdit>(form, "eZStep")->setText("-1");
    Child<QPushButton>(form, "bGo")->click();
  });
  // A negative Z step passes the dialog, but RunPocketFill throws. ErrorOf returns the message,
  // and no paths are added.
  EXPECT_EQ(ErrorOf([&] { RunPocketFill(*reader.Document, tools, &widget); }), "Not correct value of ZStep.");
  EXPECT_EQ(reader.Document->Count(), 3);
}

TEST_F(SpiralPocket, CancelChangesNothing) {
  SelectTwoSquares();
  // Button1 is the cancel button's object name.
  WhenShown<TSpiralPocketForm>([](TSpiralPocketForm& form) { Child<QPushButton>(form, "Button1")->click(); });
  EXPECT_FALSE(RunPocketFill(*reader.Document, tools, &widget));
  EXPECT_EQ(reader.Document->Count(), 3);
}

}  // namespace
}  // namespace strovex
