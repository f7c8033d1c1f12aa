/*
 * Tests the optimization dialog: its captions, its default choices, and what a run through
 * RunOptimization does with the dialog's answer. WhenShown queues the clicks that happen once the
 * modal dialog appears, so it is always called before RunOptimization. Each test reads the results
 * back from the TTestWindow fixture: the information texts, the dialectActions counter and the
 * reader's document.
 */
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "PathToolsTestHost.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TOptiomizationDlgForm.h"

namespace strovex {
namespace {

using namespace testing_support;
using forms_test::Child;

// Registers the Qt environment with gtest once for the whole binary, before any test builds a
// widget.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class OptimizationDialog : public ::testing::Test, public TTestWindow {};

TEST_F(OptimizationDialog, ChecksByToolsAlwaysAndByAngleByDefault) {
  TOptiomizationDlgForm form;
  EXPECT_EQ(form.windowTitle(), "Optimization");
  auto* byTools = Child<QCheckBox>(form, "cbByTools");
  EXPECT_EQ(byTools->text(), "Optimization by tools");
  EXPECT_TRUE(byTools->isChecked());
  // By-tools is checked and disabled, so the operator cannot turn that optimiser off.
  EXPECT_FALSE(byTools->isEnabled());
  EXPECT_EQ(Child<QCheckBox>(form, "cbByAngle")->text(), "Optimization by angle");
  EXPECT_EQ(Child<QCheckBox>(form, "cbByPosition")->text(), "Position Optimization");
  EXPECT_TRUE(form.Choice().ByAngle);
  EXPECT_FALSE(form.Choice().ByPosition);
  EXPECT_TRUE(Child<QPushButton>(form, "bStart")->isDefault());
}

TEST_F(OptimizationDialog, StartRunsTheChosenOptimisersReportsAndRegenerates) {
  // Three collinear points give angle optimisation one point to delete, and tool 2 before a
  // default-tool line gives one rearrangement by tools.
  Line({{0, 0}, {5, 0}, {10, 0}})->ToolNumber = 2;
  Line({{10, 0}, {20, 0}});
  WhenShown<TOptiomizationDlgForm>([](TOptiomizationDlgForm& form) {
    Child<QCheckBox>(form, "cbByPosition")->setChecked(true);
    Child<QPushButton>(form, "bStart")->click();
  });
  RunOptimization(*this);
  ASSERT_EQ(information.size(), 1);
  EXPECT_EQ(information[0],
            "Result of optimizations:\r\n"
            "  - Optimization by tools         : It has been made 1 rearrangements.\r\n"
            "  - Optimization by angle         : It has been delete 1 points.\r\n"
            "  - Optimization by position      : It has been made 0 rearrangements.\r\n"
            "  - Optimization by position II   : It has been made 0 rearrangements.");
  EXPECT_EQ(dialectActions, 1);
  // After sorting by tools, the default-tool line comes first.
  EXPECT_EQ(reader.Document->Objects(0)->ToolNumber, 1);
}

TEST_F(OptimizationDialog, CancelChangesNothingButStillRegenerates) {
  TGrPolyLine* first = Line({{0, 0}, {5, 0}, {10, 0}});
  first->ToolNumber = 2;
  // Cancel still counts one dialect action but reports nothing.
  WhenShown<TOptiomizationDlgForm>([](TOptiomizationDlgForm& form) { Child<QPushButton>(form, "bCancel")->click(); });
  RunOptimization(*this);
  EXPECT_TRUE(information.isEmpty());
  EXPECT_EQ(dialectActions, 1);
  // The middle collinear point survives, so no optimiser ran.
  EXPECT_EQ(first->VertexCount(), 3);
}

}  // namespace
}  // namespace strovex
