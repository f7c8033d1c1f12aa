/*
 * Drives the work-space, Z-step, offset and manual-command dialogs through their real widgets,
 * found by object name, over a document whose surface is a TTestView, with test UI services that
 * record errors, warnings and beeps. For the functions that run a dialog modally, WhenModal is set
 * up first with the operator's actions, and the test then checks what the function returned and
 * what it applied to the document or settings.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "FormsTestSupport.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TSetZStep.h"
#include "editor/ui/TfAddHandCmd.h"
#include "editor/ui/TfChangeOffset.h"
#include "editor/ui/TfPageSetup.h"

namespace strovex {
namespace {

using namespace forms_test;

// Registered during static initialisation so the Qt environment is set up before any test runs;
// the pointer is kept only to make the call happen.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class PropertyDialogs : public ::testing::Test {
 protected:
  PropertyDialogs() : doc(settings, &view) {}
  TTestUiServices services;
  TEditorSettings settings;
  TTestView view;
  // doc is declared after settings and view because it takes both at construction and members are
  // built in declaration order.
  TPolyLines doc;
};

TEST_F(PropertyDialogs, WorkSpaceSizeFollowsTheDrawingUntilManualModeIsChosen) {
  AddLine(doc, {{100, 50}, {900, 450}});
  TfPageSetup window(LoadWorkSpaceValues(doc, settings));
  window.show();
  EXPECT_EQ(window.windowTitle(), "Work space property");
  QLineEdit* width = Child<QLineEdit>(window, "eWidth");
  QLineEdit* height = Child<QLineEdit>(window, "eHeight");
  // The line runs from (100, 50) to (900, 450), so the automatic size is 900 - 100 = 800 by 450 -
  // 50 = 400.
  EXPECT_EQ(width->text(), "800");
  EXPECT_EQ(height->text(), "400");
  EXPECT_FALSE(width->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(window, "rbAutomatGabarit")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(window, "cbUseMoveZ")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(window, "cbUseMoveZ")->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(window, "rgHomeSettingsItem0")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(window, "seAuxNearMoveZNumber")->maximum(), 3);
  SaveScreenshot(&window, "workspace-page");
  Child<QTabWidget>(window, "pcPages")->setCurrentIndex(1);
  SaveScreenshot(&window, "workspace-kf");

  Child<QRadioButton>(window, "rbManualGabarit")->click();
  EXPECT_TRUE(width->isEnabled());
  EXPECT_EQ(width->text(), "800");
  width->setText("1200");
  // Going back to automatic discards the typed 1200 and shows the drawing's 800 again.
  Child<QRadioButton>(window, "rbAutomatGabarit")->click();
  EXPECT_EQ(width->text(), "800");
}

TEST_F(PropertyDialogs, AnIntegerFieldThatHoldsNoIntegerSaysSoAndStartsFromTwenty) {
  TfPageSetup window(LoadWorkSpaceValues(doc, settings));
  window.show();
  QLineEdit* margin = Child<QLineEdit>(window, "eXoffset");
  margin->clear();
  QTest::keyClicks(margin, "5");
  EXPECT_EQ(services.errors, QStringList{"\"\" is not correct integer value!"});
  // The cleared field holds "", which is reported once as no integer, and the field starts again
  // from 20, so the typed 5 gives 205; a letter is then dropped without a second error.
  EXPECT_EQ(margin->text(), "205");
  QTest::keyClicks(margin, "x");
  EXPECT_EQ(margin->text(), "205");
  EXPECT_EQ(services.errors.size(), 1);
}

TEST_F(PropertyDialogs, EditWorkSpaceAppliesWhatWasConfirmed) {
  TGrPolyLine* line = AddLine(doc, {{100, 50}, {900, 450}});
  // The actions are queued before EditWorkSpace opens the window; the first OK with 0 points per
  // mm gives a warning and the second OK applies the rest.
  WhenModal<TfPageSetup>([](TfPageSetup& window) {
    Child<QLineEdit>(window, "ePointsPerMm")->setText("0");
    Child<QPushButton>(window, "bOk")->click();  // refused, the window stays
    Child<QLineEdit>(window, "ePointsPerMm")->setText("80");
    Child<QLineEdit>(window, "eYOffset")->setText("5");
    Child<QRadioButton>(window, "rgHomeSettingsItem3")->setChecked(true);
    Child<QCheckBox>(window, "cbUseAuxNearMoveZ")->setChecked(true);
    Child<QPushButton>(window, "bOk")->click();
  });
  EXPECT_TRUE(EditWorkSpace(doc, settings, nullptr));
  EXPECT_EQ(services.warnings, QStringList{"Work space property: PointsPerMm must be above 0 (it is 0)."});
  EXPECT_EQ(doc.PointsPerMm, 80);
  // 410 matches the line's 400 in Y plus the new Y offset of 5 on either side, and the vertex that
  // was at Y 50 moves to 5.
  EXPECT_EQ(doc.PageHeight, 410);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 5);
  EXPECT_EQ(settings.HomeSetting, 3);
  EXPECT_TRUE(settings.UseAuxNearMoveZ);

  WhenModal<TfPageSetup>([](TfPageSetup& window) {
    Child<QLineEdit>(window, "ePointsPerMm")->setText("10");
    Child<QPushButton>(window, "bCancel")->click();
  });
  // Cancel returns false and leaves the 80 applied above.
  EXPECT_FALSE(EditWorkSpace(doc, settings, nullptr));
  EXPECT_EQ(doc.PointsPerMm, 80);
}

TEST_F(PropertyDialogs, TheZStepWindowTakesZeroRefusesNothingAndHasNoMinus) {
  TSetZStep window;
  window.show();
  EXPECT_EQ(window.windowTitle(), "Seting ZStep for select objects");
  QLineEdit* value = Child<QLineEdit>(window, "eZStepValue");
  EXPECT_EQ(value->text(), "0.1");
  SaveScreenshot(&window, "zstep");
  value->clear();
  // The field takes no minus; an OK on the empty field beeps once and keeps the window up, while 0
  // is accepted.
  QTest::keyClicks(value, "-");
  EXPECT_EQ(value->text(), "");
  Child<QPushButton>(window, "bOk")->click();
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(window.isVisible());
  QTest::keyClicks(value, "0");
  Child<QPushButton>(window, "bOk")->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(window.Value(), 0.0);

  WhenModal<TSetZStep>([](TSetZStep& w) { Child<QPushButton>(w, "bCancel")->click(); });
  EXPECT_EQ(AskZStep(nullptr), std::nullopt);
  // Return accepts the default 0.1 unchanged, whereas Cancel gives no value.
  WhenModal<TSetZStep>([](TSetZStep& w) { QTest::keyClick(&w, Qt::Key_Return); });
  EXPECT_EQ(AskZStep(nullptr), 0.1);
}

TEST_F(PropertyDialogs, TheOffsetWindowStartsFromTheSelectedObjectsModeAndAppliesTheDifference) {
  doc.PointsPerMm = 10;
  TGrPolyLine* line = AddLine(doc, {{100, 100}, {200, 100}, {200, 150}});
  line->ToolDiameter = 1;
  line->RecalcBounds();
  EXPECT_FALSE(ChangeOffsetMode(doc, nullptr));  // nothing selected: no window

  doc.Selects.Add(line);
  WhenModal<TfChangeOffset>([](TfChangeOffset& w) {
    EXPECT_EQ(w.windowTitle(), "Change offset ");
    EXPECT_TRUE(Child<QRadioButton>(w, "grbOffsetModeItem1")->isChecked());
    SaveScreenshot(&w, "offset");
    Child<QRadioButton>(w, "grbOffsetModeItem2")->setChecked(true);
    Child<QPushButton>(w, "bOk")->click();
  });
  EXPECT_TRUE(ChangeOffsetMode(doc, nullptr));
  EXPECT_EQ(line->OffsetCount, 2);
  // After the third mode button is confirmed, the first segment runs 90 points instead of 100.
  EXPECT_NEAR(line->Vertex(1)->X - line->Vertex(0)->X, 90, 1e-9);

  WhenModal<TfChangeOffset>([](TfChangeOffset& w) {
    // The window opens on the mode the line now has, not on the one it first showed.
    EXPECT_TRUE(Child<QRadioButton>(w, "grbOffsetModeItem2")->isChecked());
    Child<QPushButton>(w, "bCancel")->click();
  });
  EXPECT_FALSE(ChangeOffsetMode(doc, nullptr));
  EXPECT_EQ(line->OffsetCount, 2);
}

TEST_F(PropertyDialogs, TheManualCommandWindowListsTheOfferedCommandsAndTogglesWithSpace) {
  WhenModal<TfAddHandCmd>([](TfAddHandCmd& w) {
    EXPECT_EQ(w.windowTitle(), "Add Manual command");
    auto* list = Child<QListWidget>(w, "lbHandCmdList");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_EQ(names, (QStringList{"PowerX", "PowerY", "PowerZ", "Aux1", "Aux2", "Aux3"}));
    EXPECT_EQ(Child<QLabel>(w, "lCmdName")->text(), "PowerX");
    SaveScreenshot(&w, "manual-command");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Four Down presses from PowerX pass PowerY, PowerZ and Aux1 to land on Aux2; Space then sets
    // the value field to "0" and Return confirms.
    EXPECT_EQ(Child<QLabel>(w, "lCmdName")->text(), "Aux2");
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Child<QLineEdit>(w, "MaskEdit")->text(), "0");
    QTest::keyClick(list, Qt::Key_Return);
  });
  const std::optional<THandCommandChoice> choice = AskHandCommand(nullptr);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->CommandId, 13);
  EXPECT_EQ(choice->Value, 0);

  WhenModal<TfAddHandCmd>([](TfAddHandCmd& w) {
    QLineEdit* value = Child<QLineEdit>(w, "MaskEdit");
    value->clear();
    QTest::keyClicks(value, "7");
    // The value field refuses the typed 7, and Add with the field empty gives a value of -1.
    EXPECT_EQ(value->text(), "");
    Child<QPushButton>(w, "bAdd")->click();
  });
  EXPECT_EQ(AskHandCommand(nullptr)->Value, -1);

  WhenModal<TfAddHandCmd>([](TfAddHandCmd& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  // Escape ends the window with no choice.
  EXPECT_EQ(AskHandCommand(nullptr), std::nullopt);
}

}  // namespace
}  // namespace strovex
