// Long work handing control to the event loop (foundation/EventHandOver.h), on the offscreen platform.
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include "foundation/EventHandOver.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex {
namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// While long work hands control over, a request to close a main window or a window inside one (the
// desktop's close button, Alt+F4) is refused and asked again, so that it takes effect once the work is
// done; a dialog closes at once.
TEST(EventHandOver, RequestsToCloseWindowsWaitUntilTheWorkIsDone) {
  QMainWindow frame;
  auto* area = new QMdiArea(&frame);
  frame.setCentralWidget(area);
  QMdiSubWindow* inside = area->addSubWindow(new QWidget);
  inside->setAttribute(Qt::WA_DeleteOnClose, false);
  QDialog dialog;
  frame.show();
  inside->show();
  dialog.show();
  QTimer::singleShot(0, &frame, [&] {
    frame.close();
    inside->close();
    dialog.close();
  });

  for (int turn = 0; turn < 3; ++turn) {
    HandOverToEventLoop();
    EXPECT_TRUE(frame.isVisible()) << turn;
    EXPECT_TRUE(inside->isVisible()) << turn;
    EXPECT_FALSE(dialog.isVisible()) << turn;
  }
  // The work is done: the event loop has its own turn.
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_FALSE(inside->isVisible());
}

}  // namespace
}  // namespace strovex
