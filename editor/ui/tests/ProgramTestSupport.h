#pragma once
// The editor's frame on the offscreen platform for the tests that drive the real windows: a frame on a
// program folder of its own, a tool table of two tools, and the operator's answers through the test's
// desktop services.

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>
#include <string>

#include "WidgetTestSupport.h"
#include "editor/io/tests/IoTestSupport.h"
#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/model/PolyLines.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "platform/testing/TestSupport.h"

namespace strovex::program_test {

using namespace forms_test;

// Two squares: one with pen 1 from (100, 100), one with pen 2 from (400, 400), both 200 units wide.
inline constexpr const char* TwoSquares =
    "IN;SP1;PU100,100;PD300,100,300,300,100,300,100,100;SP2;PU400,400;PD600,400,600,600,400,600,400,400;PU;";

// The text of a window's status panel.
inline QString Panel(TmdiVectorWnd* window, int index) {
  return FindChild<QLabel>(*window, QString("StatusPanel%1").arg(index)).text();
}

class EditorProgram : public ::testing::Test {
 protected:
  EditorProgram() : folder(test_support::MakeTempFolder()) {
    form = std::make_unique<viewer::TMainForm>(viewer::TViewerServices{config, clipboard, folder});
    form->Tools().Table().Records = {testing_support::MakeTool(1, 1), testing_support::MakeTool(2, 2, 1.5)};
    form->Tools().RefreshList();
    form->FormCreate();
    forms_test::Activate(*form);
  }
  ~EditorProgram() override { form.reset(); }

  std::string Write(const std::string& name, const std::string& text) {
    test_support::WriteFile(folder + name, text);
    return folder + name;
  }
  TmdiVectorWnd* New() {
    form->FileNew1->trigger();
    return form->ActiveDocument();
  }
  TmdiVectorWnd* OpenSquares(const std::string& name = "squares.plt") { return form->OpenVectorFile(Write(name, TwoSquares)); }
  QStringList Captions() const {
    QStringList captions;
    for (TmdiVectorWnd* window : form->DocumentWindows()) captions << window->windowTitle();
    return captions;
  }
  void MakeActive(TmdiVectorWnd* window) {
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    QApplication::processEvents();
  }

  TTestUiServices ui;
  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  std::string folder;
  std::unique_ptr<viewer::TMainForm> form;
};

}  // namespace strovex::program_test
