/*
 * Tests the options dialog against a fresh configuration and the default inverted-pin set in each
 * test. Open builds the dialog from them and loads its controls. A test then edits widgets found
 * by object name, and SaveControls or the OK and Cancel buttons decide what reaches the
 * configuration. A pin combo that needs attention is recognised by its teal button colour, and OK
 * is checked to follow pin clashes. services gives the answers to questions and folder choices,
 * and records questions, warnings and beeps, so no user is needed.
 */
#include "controller/ui/TfOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "foundation/tests/TestUiServices.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

// Registered as a global gtest environment while statics are initialised, so it is set up before
// any test in this program creates a widget.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// The button colour the tests expect on a pin combo left at " none ", whether by a clash or by
// choice; Teal_ compares it exactly.
const QColor Teal(0, 128, 128);

class TfOptionsTest : public ::testing::Test {
 protected:
  // Nothing is opened here, so a test can change config before it calls Open and see what the
  // dialog loads from it.
  void SetUp() override {
    AppDir = "/opt/strovex/";
    config = std::make_unique<TManagerConfig>();
    inverted = DefaultInvertedPinSet();
  }
  // Replaces any earlier dialog, so a test can open a second one to see what the first one saved.
  TfOptions& Open() {
    dialog = std::make_unique<TfOptions>(*config, inverted);
    dialog->LoadControls();
    return *dialog;
  }
  template <class W>
  W* Find(const char* name) {
    // A missing widget is reported with its object name, but the null pointer is still returned.
    W* widget = dialog->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  bool Teal_(QComboBox* combo) { return combo->palette().color(QPalette::Button) == Teal; }
  // findText gives -1 for text that is not in the list, and that index leaves the combo with no
  // current item.
  void Choose(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }
  bool OkEnabled() { return Find<QToolButton>("tbOk")->isEnabled(); }

  TTestUiServices services;
  std::unique_ptr<TManagerConfig> config;
  TPinSet inverted;
  std::unique_ptr<TfOptions> dialog;
};

TEST_F(TfOptionsTest, DefaultsOpenOnGeneralWithOkEnabledAndNoTealBox) {
  Open();
  EXPECT_EQ(dialog->windowTitle(), "Options");
  auto* pages = Find<QTabWidget>("pcMain");
  // ASSERT, because the tab texts below index into the pages.
  ASSERT_EQ(pages->count(), 5);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(pages->tabText(0), "General");
  EXPECT_EQ(pages->tabText(2), "Parallel port pin settings");
  EXPECT_EQ(Edit("eBasePort")->text(), "$378");
  EXPECT_TRUE(OkEnabled());
  // The default pins never clash, so no combo starts teal.
  for (const TPinBoxInfo& info : PinBoxTable) EXPECT_FALSE(Teal_(dialog->PinCombo(info.box))) << info.objectName;
  EXPECT_EQ(dialog->PinCombo(TPinBox::StepX)->currentText(), "2");
  EXPECT_EQ(dialog->PinCombo(TPinBox::Aux3)->currentText(), "16");
  // With item 0 checked, soft mode stays disabled; item 1 enables it.
  EXPECT_TRUE(Find<QRadioButton>("rgPortAccessItem0")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cbSoftMode")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("cbUseTestMode")->isHidden());
  // The port back ends of this system, not of another.
  EXPECT_EQ(Find<QRadioButton>("rgPortAccessItem0")->text(), "Simulated machine (dll/io.so)");
  EXPECT_EQ(Find<QRadioButton>("rgPortAccessItem1")->text(),
            "Parallel port through the Linux parallel-port driver (/dev/parportN)");
  EXPECT_EQ(Find<QCheckBox>("cbSoftMode")->text(), "With direct I/O instead of the driver (needs root)");
  EXPECT_FALSE(Edit("eSpoolPath")->isEnabled());
  EXPECT_TRUE(Edit("eTempSpoolPath")->isReadOnly());
}

TEST_F(TfOptionsTest, PinChosenTwiceMarksTheOtherBoxTealAndDisablesOk) {
  Open();
  // StepY takes pin 3, so DirectionX, which loses that pin, drops to " none " and turns teal;
  // StepY, the box just chosen, does not.
  Choose(dialog->PinCombo(TPinBox::StepY), "3");
  QComboBox* directionX = dialog->PinCombo(TPinBox::DirectionX);
  EXPECT_EQ(directionX->currentText(), " none ");
  EXPECT_TRUE(Teal_(directionX));
  EXPECT_FALSE(Teal_(dialog->PinCombo(TPinBox::StepY)));
  // OK stays disabled while the box that lost its pin is teal.
  EXPECT_FALSE(OkEnabled());
  Choose(directionX, "5");
  EXPECT_FALSE(Teal_(directionX));
  EXPECT_TRUE(OkEnabled());

  // A box set to " none " on purpose is teal as well, yet OK stays enabled.
  Choose(dialog->PinCombo(TPinBox::LimitZ), " none ");
  EXPECT_TRUE(Teal_(dialog->PinCombo(TPinBox::LimitZ)));
  EXPECT_TRUE(OkEnabled());
  dialog->SaveControls();
  // " none " is stored as pin 0.
  EXPECT_EQ(config->pinLimitZ, 0);
  EXPECT_EQ(config->pinStepY, 3);
  EXPECT_EQ(config->pinDirectionX, 5);
}

// Empty or malformed text falls back to a value on save instead of being refused: PulseWidth 10,
// bc_X 0.5, JogZDelay 4 for "12x". A spin box typed to 3 comes back as 5, in both the config and
// the widget.
TEST_F(TfOptionsTest, EmptyFieldsFallBackWhenConfirmed) {
  Open();
  Edit("ePulseWidth")->clear();
  Edit("ebc_X")->clear();
  Edit("eJogZDelay")->setText("12x");
  Find<QSpinBox>("seSearchInterval")->findChild<QLineEdit*>()->setText("3");
  dialog->SaveControls();
  EXPECT_EQ(config->PulseWidth, 10);
  EXPECT_EQ(config->bc_X, 0.5);
  EXPECT_EQ(config->JogZDelay, 4);
  EXPECT_EQ(config->SearchInterval, 5);
  EXPECT_EQ(Find<QSpinBox>("seSearchInterval")->value(), 5);
}

TEST_F(TfOptionsTest, KeyFilters) {
  Open();
  QLineEdit* address = Edit("eBasePort");
  address->clear();
  QTest::keyClicks(address, "2");
  EXPECT_EQ(address->text(), "2$378");  // the default address arrives, the typed digit stays in front

  QLineEdit* pulse = Edit("ePulseWidth");
  pulse->clear();
  // Letters are upper-cased, and "g" is dropped.
  QTest::keyClicks(pulse, "2a$g");
  EXPECT_EQ(pulse->text(), "2A$");  // no address text here; upper-cased, "g" refused

  QLineEdit* steps = Edit("eHardWarePointsPerMmXY");
  steps->clear();
  // "x" and "." are dropped, leaving the digits 1600.
  QTest::keyClicks(steps, "16x0.0");
  EXPECT_EQ(steps->text(), "1600");

  QLineEdit* backlash = Edit("ebc_Y");
  backlash->setText("0");
  // The backlash field accepts the decimal point and drops "q" without a beep.
  QTest::keyClicks(backlash, ".25q");
  EXPECT_EQ(backlash->text(), "0.25");
  EXPECT_EQ(services.beeps, 0);
  backlash->clear();
  // On an empty backlash field, "1" is refused with one beep.
  QTest::keyClicks(backlash, "1");
  EXPECT_EQ(backlash->text(), "");
  EXPECT_EQ(services.beeps, 1);
}

// Reset after a Yes fills the controls with the defaults (PulseWidth 3, StepX pin 2). Cancel keeps
// the config's 16 and 20. A second dialog, reset and then saved, writes the defaults.
TEST_F(TfOptionsTest, ResetThenCancelKeepsTheRunningSettings) {
  config->pinStepX = 16;
  config->PulseWidth = 20;
  Open();
  services.answer = QMessageBox::Yes;
  Find<QToolButton>("tbReset")->click();
  ASSERT_EQ(services.questions.size(), 1);
  EXPECT_EQ(services.questions[0], "Confirm: Do you want reset all settings by default?");
  EXPECT_EQ(Edit("ePulseWidth")->text(), "3");
  EXPECT_EQ(dialog->PinCombo(TPinBox::StepX)->currentText(), "2");
  Find<QToolButton>("tbCancel")->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(config->pinStepX, 16);
  EXPECT_EQ(config->PulseWidth, 20);

  // services.answer is still Yes from above, so this Reset applies without asking for a new
  // answer.
  Open();
  Find<QToolButton>("tbReset")->click();
  dialog->SaveControls();
  EXPECT_EQ(config->pinStepX, 2);
  EXPECT_EQ(config->PulseWidth, 3);
}

TEST_F(TfOptionsTest, ResetAnsweredNoChangesNothing) {
  config->PulseWidth = 20;
  Open();
  services.answer = QMessageBox::No;
  Find<QToolButton>("tbReset")->click();
  EXPECT_EQ(Edit("ePulseWidth")->text(), "20");
}

// Driver mode 2 has no button of its own: the dialog opens it on item 1, and a save writes 1.
TEST_F(TfOptionsTest, DriverAboveOneOpensAsItemOne) {
  config->PortDriverMode = 2;
  Open();
  EXPECT_TRUE(Find<QRadioButton>("rgPortAccessItem1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cbSoftMode")->isEnabled());
  Find<QRadioButton>("rgPortAccessItem0")->click();
  EXPECT_FALSE(Find<QCheckBox>("cbSoftMode")->isEnabled());
  Find<QRadioButton>("rgPortAccessItem1")->click();
  dialog->SaveControls();
  EXPECT_EQ(config->PortDriverMode, 1);
}

// cbUseRump starts checked. Unchecking it disables pRump, cbBeforeMoveZRampMode and cbUseZRamp.
// cbCreateExceptionIfLimitsOn follows cbCheckLimitThenDrawing, which starts unchecked.
TEST_F(TfOptionsTest, CheckBoxesEnableTheirDependants) {
  Open();
  auto* useRump = Find<QCheckBox>("cbUseRump");
  ASSERT_TRUE(useRump->isChecked());
  useRump->click();
  EXPECT_FALSE(Find<QWidget>("pRump")->isEnabled());
  useRump->click();
  EXPECT_TRUE(Find<QCheckBox>("cbBeforeMoveZRampMode")->isEnabled());
  useRump->click();
  EXPECT_FALSE(Find<QCheckBox>("cbUseZRamp")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("cbCreateExceptionIfLimitsOn")->isEnabled());
  Find<QCheckBox>("cbCheckLimitThenDrawing")->click();
  EXPECT_TRUE(Find<QCheckBox>("cbCreateExceptionIfLimitsOn")->isEnabled());
}

// The list has 17 items, and item i is pin i + 1, so checking item 4 sets bit 5. SaveControls
// writes into the fixture's inverted set.
TEST_F(TfOptionsTest, InvertedPinsAreEditedInTheList) {
  Open();
  auto* list = Find<QListWidget>("clbInvertedPins");
  ASSERT_EQ(list->count(), 17);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);  // pin 1
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
  list->item(4)->setCheckState(Qt::Checked);
  dialog->SaveControls();
  EXPECT_EQ(inverted.count(), 1u);
  EXPECT_TRUE(inverted.test(5));
}

TEST_F(TfOptionsTest, SpoolFolderEqualToAnotherRefusesOk) {
  // The folders are made under the directory named by STROVEX_TEST_TMP.
  const QString root = QString::fromLocal8Bit(std::getenv("STROVEX_TEST_TMP"));
  Open();
  services.folder = root + "/same";
  Find<QToolButton>("sbSpoolDir")->click();
  ASSERT_EQ(services.questions.size(), 1);  // the folder did not exist: created on Yes
  EXPECT_TRUE(QDir(root + "/same").exists());
  // The archive folder is given the same path, so OK warns once and leaves the dialog open with
  // result 0.
  Find<QToolButton>("sbASpoolDir")->click();
  EXPECT_EQ(Edit("eArchiveSpoolPath")->text(), root + "/same");
  Find<QToolButton>("tbOk")->click();
  EXPECT_EQ(services.warnings.size(), 1);
  EXPECT_EQ(dialog->result(), 0);

  // Moving only the archive folder lifts the refusal; the spool folder stays at /same.
  services.folder = root + "/done";
  Find<QToolButton>("sbASpoolDir")->click();
  Find<QToolButton>("tbOk")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  dialog->SaveControls();
  EXPECT_EQ(config->SpoolDir, (root + "/same").toStdString());
}

TEST_F(TfOptionsTest, ARampFactorAboveHundredRefusesOkNamingTheField) {
  Open();
  // Above 100 is refused; the warning names the field's label and its value.
  Edit("eRumpFactor")->setText("150");
  Find<QToolButton>("tbOk")->click();
  EXPECT_EQ(services.warnings, QStringList{"Options: Ramp factor (1%-100%) must be from 1 to 100 (it is 150)."});
  EXPECT_EQ(dialog->result(), 0);

  Edit("eRumpFactor")->setText("100");
  Find<QToolButton>("tbOk")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  dialog->SaveControls();
  EXPECT_EQ(config->RumpFactor, 100);
}

// ShowOptions works on the globals ManagerConfig and InvertedPinSet, not on the fixture's objects.
TEST_F(TfOptionsTest, ShowOptionsStoresOnlyWhenConfirmed) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  const auto answer = [](const char* button, const char* pulseWidth) {
    // Queued before ShowOptions blocks in its modal loop. It runs inside that loop, where the
    // dialog is the active modal widget, checks that it opened on General, edits it and presses
    // the button.
    QTimer::singleShot(0, [button, pulseWidth] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->findChild<QTabWidget*>("pcMain")->currentIndex(), 0);
      dialog->findChild<QLineEdit*>("ePulseWidth")->setText(pulseWidth);
      dialog->findChild<QToolButton*>(button)->click();
    });
  };
  answer("tbCancel", "7");
  // Cancel returns false and leaves the default PulseWidth 3.
  EXPECT_FALSE(ShowOptions(nullptr));
  EXPECT_EQ(ManagerConfig->PulseWidth, 3);

  answer("tbOk", "7");
  EXPECT_TRUE(ShowOptions(nullptr));
  EXPECT_EQ(ManagerConfig->PulseWidth, 7);
  // OK also stores the settings, so a fresh config's Load reads 7.
  TManagerConfig stored;
  stored.Load();
  EXPECT_EQ(stored.PulseWidth, 7);
  // Both globals are put back so that later tests start from the defaults.
  ManagerConfig.reset();
  InvertedPinSet = DefaultInvertedPinSet();
}

TEST_F(TfOptionsTest, Screenshots) {
  Open();
  auto* pages = Find<QTabWidget>("pcMain");
  // One screenshot is taken for each tab.
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    SaveScreenshot(dialog.get(), QString("options-%1").arg(i));
  }
}

}  // namespace
}  // namespace strovex
