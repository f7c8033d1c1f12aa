/*
 * Opens TSettingsForm on a TEditorSettings and checks it through widgets reached by object name:
 * the values it first shows, which keys its fields take, that Cancel and a refused OK change
 * nothing, how its colour panels take a chosen colour, and that a confirmed window's values come
 * back through a saved and reloaded TPLTEditorConfig.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "WidgetTestSupport.h"
#include "editor/model/EditorConfig.h"
#include "editor/ui/TColorPanel.h"
#include "editor/ui/TSettingsForm.h"

namespace strovex {
namespace {

using namespace forms_test;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class SettingsForm : public ::testing::Test {
 protected:
  // Each call builds a fresh window and fills it from settings; the helpers below dereference
  // form, so a test calls Open before using them.
  TSettingsForm& Open() {
    form = std::make_unique<TSettingsForm>(settings);
    form->LoadFromConfig();
    return *form;
  }
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(*form, name); }
  QCheckBox* Box(const char* name) { return Child<QCheckBox>(*form, name); }
  TColorPanel* Panel(const char* name) { return Child<TColorPanel>(*form, name); }
  // Button1 is the OK button; Button2, used below, is Cancel.
  void ClickOk() { Child<QPushButton>(*form, "Button1")->click(); }

  TTestUiServices services;
  TEditorSettings settings;
  std::unique_ptr<TSettingsForm> form;
};

TEST_F(SettingsForm, OpensOnTheFirstPageWithTheSettings) {
  Open();
  EXPECT_EQ(form->windowTitle(), "Settings");
  auto* pages = Child<QTabWidget>(*form, "pcOptions");
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0), "General");
  EXPECT_EQ(pages->tabText(1), "Palet Colours");
  EXPECT_EQ(pages->tabText(2), "Other");
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(Edit("ePpointsPerMm")->text(), "40");
  EXPECT_EQ(Edit("eMaxSpeedCuttingXY")->text(), "0.25");
  EXPECT_EQ(Edit("eXOffset")->text(), "20");
  EXPECT_TRUE(Box("cbUsePower")->isChecked());
  EXPECT_TRUE(Child<QGroupBox>(*form, "gbPowers")->isEnabled());
  EXPECT_EQ(Panel("pclVertex")->ColorValue(), 0x00FF00u);
  EXPECT_TRUE(Child<QRadioButton>(*form, "rgbRullersItem1")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(*form, "rgbRullersItem0")->text(), "Show as mm");
  EXPECT_EQ(Box("cbShowCrossHairs")->text(), "Show Cross Hairs cursor");
  SaveScreenshot(form.get(), "settings-general");
  pages->setCurrentIndex(1);
  SaveScreenshot(form.get(), "settings-colours");
  pages->setCurrentIndex(2);
  SaveScreenshot(form.get(), "settings-other");
}

TEST_F(SettingsForm, FieldsTakeOnlyTheirKeys) {
  Open();
  QLineEdit* points = Edit("ePpointsPerMm");
  points->clear();
  QTest::keyClicks(points, "4a.0-");
  // The integer field drops the letter, the point and the minus, so "4a.0-" leaves "40".
  EXPECT_EQ(points->text(), "40");
  QLineEdit* speed = Edit("eMaxSpeedZ");
  speed->clear();
  QTest::keyClicks(speed, "1,5-x.25");
  // The speed field keeps digits and the point but drops the comma, minus and letter, so
  // "1,5-x.25" leaves "15.25".
  EXPECT_EQ(speed->text(), "15.25");
}

TEST_F(SettingsForm, CancelLeavesEverySettingAsItWas) {
  Open();
  form->show();
  const TEditorSettings before = settings;
  Box("cbUsePower")->click();
  // Unticking power disables the power group and its boxes at once, before anything is confirmed.
  EXPECT_FALSE(Child<QGroupBox>(*form, "gbPowers")->isEnabled());
  EXPECT_FALSE(Box("cbPowerX")->isEnabled());
  Edit("eXOffset")->setText("99");
  form->reject();
  EXPECT_TRUE(settings.cUsePower);
  EXPECT_EQ(settings.cXOffset, before.cXOffset);
  // After reject the settings keep their values, including a segment tolerance of 4 that a
  // confirmation would set to 2.
  EXPECT_EQ(settings.cCatchDotsPerSegment, 4);
}

TEST_F(SettingsForm, OkRefusesAResolutionOrSpeedNotAboveZeroAndStaysOpen) {
  Open();
  form->show();
  Edit("ePpointsPerMm")->setText("0");
  ClickOk();
  EXPECT_EQ(services.warnings, QStringList{"Settings: PointsPerMm must be above 0 (it is 0)."});
  EXPECT_TRUE(form->isVisible());
  // A refused OK leaves the window up with a Rejected result; a speed of 0.0 is refused the same
  // way, and nothing reaches settings until the last OK.
  EXPECT_EQ(form->result(), QDialog::Rejected);
  Edit("ePpointsPerMm")->setText("80");
  Edit("eMaxSpeedTravelXY")->setText("0.0");
  ClickOk();
  EXPECT_EQ(services.warnings.size(), 2);
  EXPECT_EQ(settings.cPointsPerMm, 40);
  Edit("eMaxSpeedTravelXY")->setText("3");
  ClickOk();
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(SettingsForm, ColourPanelsTakeTheChosenColourAndTheWindowStartsFromTheLastOne) {
  Open();
  services.colour = QColor(0x10, 0x20, 0x30);
  QTest::mouseClick(Panel("pclVertexSelect"), Qt::LeftButton);
  // The colour is stored with red in the low byte: red 0x10, green 0x20, blue 0x30 gives 0x302010.
  EXPECT_EQ(Panel("pclVertexSelect")->ColorValue(), 0x302010u);
  EXPECT_EQ(services.colourStarts.front(), QColor(0xFF, 0, 0));  // its own colour the first time
  services.colour = QColor();  // cancelled
  QTest::mouseClick(Panel("pclDirectionArrowColor"), Qt::LeftButton);
  // An invalid QColor is the cancelled case: the panel keeps its blue, and the window still
  // started from the last chosen colour rather than the panel's own.
  EXPECT_EQ(services.colourStarts.back(), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(Panel("pclDirectionArrowColor")->ColorValue(), 0x0000FFu);
}

TEST_F(SettingsForm, ConfirmedSettingsRoundTripThroughTheRegistryStore) {
  TPLTEditorConfig config;
  // Loaded first so the window starts from the stored values, and saved after so a second config
  // can read them back.
  config.Load();
  WhenModal<TSettingsForm>([](TSettingsForm& window) {
    Child<QLineEdit>(window, "ePpointsPerMm")->setText("80");
    Child<QLineEdit>(window, "eMaxSpeedTravelXY")->setText("12.5");
    Child<QLineEdit>(window, "eMaxSpeedCuttingXY")->setText("letters");
    Child<QLineEdit>(window, "eMaxSpeedZ")->setText("0,5");
    Child<QLineEdit>(window, "eXOffset")->setText("");
    Child<QLineEdit>(window, "eYOffset")->setText("35");
    Child<QCheckBox>(window, "cbPowerY")->setChecked(false);
    Child<QLineEdit>(window, "eVertexRect")->setText("8");
    Child<QRadioButton>(window, "rgbRullersItem0")->setChecked(true);
    Child<QCheckBox>(window, "cbShowCrossHairs")->setChecked(false);
    Child<QPushButton>(window, "Button1")->click();
  });
  ASSERT_TRUE(ExecuteSettings(config, nullptr));
  config.Save();

  TPLTEditorConfig stored;
  stored.Load();
  EXPECT_EQ(stored.cPointsPerMm, 80);
  EXPECT_DOUBLE_EQ(stored.cCommonMaxSpeedTravelXY, 12.5);
  // Texts that are no number store fallbacks: "letters" gives 0.25 and an empty X offset gives 10,
  // while "0,5" is read as 0.5.
  EXPECT_DOUBLE_EQ(stored.cCommonMaxSpeedCuttingXY, 0.25);
  EXPECT_DOUBLE_EQ(stored.cCommonMaxSpeedZ, 0.5);
  EXPECT_EQ(stored.cXOffset, 10);
  EXPECT_EQ(stored.cYOffset, 35);
  EXPECT_TRUE(stored.cPowerX);
  EXPECT_FALSE(stored.cPowerY);
  EXPECT_EQ(stored.cVertexRect, 8);
  EXPECT_TRUE(stored.RullerInMM);
  EXPECT_FALSE(stored.ShowCrossHairs);
  EXPECT_EQ(stored.cCatchDotsPerSegment, 2);

  WhenModal<TSettingsForm>([](TSettingsForm& window) {
    Child<QLineEdit>(window, "ePpointsPerMm")->setText("120");
    Child<QPushButton>(window, "Button2")->click();
  });
  // Cancel returns false and keeps the 80 in memory.
  EXPECT_FALSE(ExecuteSettings(config, nullptr));
  EXPECT_EQ(config.cPointsPerMm, 80);
}

}  // namespace
}  // namespace strovex
