// The window tests' own helpers: a control a test looks for and does not find fails that test, and the
// test program goes on with the rest of it and with the next tests, instead of crashing on a null
// control inside a window's message loop and hiding every result after it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "WidgetTestSupport.h"

namespace strovex {
namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

using TDialogScript = std::function<void(QDialog&)>;

TEST(WidgetLookup, AMissingControlFailsTheTestAndClosesTheWindowItWasLookedForIn) {
  const struct {
    const char* helper;
    std::function<void(TDialogScript)> schedule;
  } cases[] = {
      {"the editor tests' WhenModal", [](TDialogScript script) { forms_test::WhenModal<QDialog>(script); }},
      {"WhenModal", [](TDialogScript script) { WhenModal([script](QWidget* shown) { script(*qobject_cast<QDialog*>(shown)); }); }},
      {"WhenShown", [](TDialogScript script) { WhenShown<QDialog>(script); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.helper);
    QDialog dialog;
    bool pastTheLookup = false;
    int result = -1;
    const auto run = [&] {
      c.schedule([&pastTheLookup](QDialog& shown) {
        forms_test::Child<QPushButton>(shown, "bMissing")->click();
        pastTheLookup = true;
      });
      result = dialog.exec();
    };
    EXPECT_NONFATAL_FAILURE(run(), "no QPushButton \"bMissing\"");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(pastTheLookup) << "the script ends at the lookup";
  }

  // In a test's own body the lookup records the failure, then ends the body with an error that
  // GoogleTest catches.
  QWidget window;
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(FindChild<QLabel>(window, "lMissing"), EMissingWidget), "no QLabel \"lMissing\"");
}

}  // namespace
}  // namespace strovex
