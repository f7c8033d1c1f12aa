// The desktop's message boxes, driven on the offscreen platform.
#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include "foundation/TUiServices.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex {
namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Asks through the desktop services and tells whether the box stayed on top, answering it with Yes.
bool AskedBoxStaysOnTop(QWidget& parent) {
  bool onTop = false;
  WhenModal([&onTop](QWidget* box) {
    onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(UiServices().Ask(&parent, "Confirm", "A job is running. Do you want to stop it?",
                             QMessageBox::Yes | QMessageBox::No),
            QMessageBox::Yes);
  return onTop;
}

// A window that stays on top (the tool change during a job) would hide a box asked over any other
// window: while one is shown, every box stays on top too.
TEST(DesktopUiServices, ABoxStaysOnTopWhileAWindowOfTheProgramDoes) {
  QWidget main;
  main.show();
  EXPECT_FALSE(AskedBoxStaysOnTop(main));

  QWidget toolChange(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  toolChange.show();
  EXPECT_TRUE(AskedBoxStaysOnTop(main));

  toolChange.hide();
  EXPECT_FALSE(AskedBoxStaysOnTop(main));
}

}  // namespace
}  // namespace strovex
