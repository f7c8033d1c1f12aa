// The editor's frame on a real X display (Xvfb of its own) with its keys typed through the X server, as
// a user's keyboard sends them: the keys whose bindings come from the platform, which the offscreen
// platform of the other window tests does not show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "foundation/tests/TestUiServices.h"
#include "platform/testing/TestSupport.h"
#include "tests/e2e/XKeyboard.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt's X11 platform connects to the desktop's session bus; where there is none, the D-Bus library's
// failed attempt to reach one leaves a buffer that it never frees. That is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace strovex {
namespace {

using namespace e2e;

// The display, started before the application object connects to it and ended after it is gone.
class TX11Display : public ::testing::Environment {
 public:
  void SetUp() override {
    FDisplay = std::make_unique<TVirtualDisplay>();
    if (FDisplay->Name().empty()) return;  // the application stays offscreen and the tests say so
    setenv("DISPLAY", FDisplay->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override { FDisplay.reset(); }

 private:
  std::unique_ptr<TVirtualDisplay> FDisplay;
};

// Registered in this order: the display comes up first and goes last.
const auto* const Display = ::testing::AddGlobalTestEnvironment(new TX11Display);
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class ViewerOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "Xvfb could not be started";
    form = std::make_unique<viewer::TMainForm>(viewer::TViewerServices{config, clipboard, test_support::MakeTempFolder()});
    form->FormCreate();
    form->show();
    keyboard = std::make_unique<TXKeyboard>(std::getenv("DISPLAY"));
    ASSERT_TRUE(keyboard->Connected());
    std::vector<unsigned long> shown;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(shown = keyboard->ShownWindows("Strovex CNC Viewer")).empty(); }, 10000));
    frame = shown.front();
    keyboard->Focus(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // The key typed into the frame; true once the drawings that are open number `left`.
  bool TypeUntil(const std::string& key, qsizetype left) {
    keyboard->SendCtrlKey(frame, key);
    return QTest::qWaitFor([&] { return form->DocumentWindows().size() == left; }, 5000);
  }

  TTestUiServices ui;
  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  std::unique_ptr<viewer::TMainForm> form;
  std::unique_ptr<TXKeyboard> keyboard;
  unsigned long frame = 0;
};

// Ctrl+F4 closes the active drawing on X11 too, and Ctrl+W, the desktop's own close key, still does.
TEST_F(ViewerOnX11, CtrlF4AndCtrlWCloseTheActiveDrawing) {
  for (int i = 0; i < 3; ++i) form->FileNew1->trigger();
  ASSERT_EQ(form->DocumentWindows().size(), 3);
  EXPECT_TRUE(TypeUntil("F4", 2)) << "Ctrl+F4 left the drawing open";
  EXPECT_TRUE(TypeUntil("w", 1)) << "Ctrl+W left the drawing open";
  EXPECT_TRUE(TypeUntil("F4", 0));
  EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("\n").toStdString();
}

}  // namespace
}  // namespace strovex
