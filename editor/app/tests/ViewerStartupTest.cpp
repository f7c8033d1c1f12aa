// The program's application object and its about box: an error that reaches the message loop is shown
// in the frame's error box, and the about box shows the version block of StrovexViewer.
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <stdexcept>

#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "foundation/TAboutBox.h"
#include "foundation/TProgramApplication.h"
#include "foundation/tests/TestUiServices.h"
#include "platform/testing/TestSupport.h"

namespace strovex::viewer {
namespace {

// The program's own application object for the whole test program.
class TViewerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "viewer_startup_test";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<TProgramApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }
  static TProgramApplication& App() { return *FApp; }

 private:
  static inline std::unique_ptr<TProgramApplication> FApp;
};

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TViewerEnvironment);

// An object whose handling of an event fails, as an action's handler may.
class TFailingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Cannot open file \"x.kf\".");
    return QObject::event(event);
  }
};

TEST(ViewerApplication, AnErrorThatReachesTheMessageLoopIsShownInTheErrorBox) {
  TTestUiServices ui;
  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  TMainForm form({config, clipboard, test_support::MakeTempFolder()});
  TViewerEnvironment::App().SetErrorDisplay([&form](const std::string& message) {
    form.ShowException(message);
    return true;
  });
  TFailingObject failing;
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&failing, QEvent::User);
  TViewerEnvironment::App().SetErrorDisplay(nullptr);
  EXPECT_EQ(ui.errors, QStringList{"Cannot open file \"x.kf\"."});
}

TEST(ViewerApplication, TheAboutBoxShowsTheVersionOfTheProgramFile) {
  TAboutBox box({"Strovex CNC", "Viewer"}, "Version 2.1", nullptr, STROVEX_VIEWER_EXE);
  EXPECT_EQ(box.findChild<QLabel*>("lVersion")->text(), "Version 1.0.0.0");
}

}  // namespace
}  // namespace strovex::viewer
