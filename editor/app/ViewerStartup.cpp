#include "editor/app/ViewerStartup.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "foundation/TUiServices.h"
#include "platform/ProgramFolder.h"

namespace strovex::viewer {

TViewerApplication::TViewerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TViewerApplication::SetMainForm(TMainForm* form) { FMainForm = form; }

bool TViewerApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (!FMainForm) throw;
    FMainForm->ShowException(error.what());
  } catch (...) {
    if (!FMainForm) throw;
    FMainForm->ShowException("Unknown error");
  }
  return false;
}

namespace {

// An error before any window exists: the error box, and the end of the program with exit code 1.
int ApplicationError(const std::string& text) {
  std::fprintf(stderr, "Application Error: %s\n", text.c_str());
  QMessageBox::critical(nullptr, "Application Error", QString::fromStdString(text));
  return 1;
}

}  // namespace

int RunViewer(int argc, char** argv) {
  TViewerApplication application(argc, argv);

  // The start-up of the main unit: a settings value of the wrong type ends the program here.
  std::string exePath;
  try {
    exePath = ProgramFolder();
    EditorConfig = std::make_unique<TPLTEditorConfig>();
    EditorConfig->Load();
    ObjectClipboard = std::make_unique<TGrObjClipoard>();
  } catch (const std::exception& error) {
    EditorConfig.reset();
    return ApplicationError(error.what());
  }

  int result = 0;
  {
    TMainForm form({*EditorConfig, *ObjectClipboard, exePath});
    application.SetMainForm(&form);
    form.FormCreate();
    form.show();
    // The tool table is read once the frame is up, so that a missing tool file is reported over it.
    QTimer::singleShot(0, &form, [&form, exePath] {
      try {
        form.Tools().LoadFromProgramFolder(exePath);
      } catch (const std::exception& error) {
        form.ShowException(error.what());
      }
      if (const std::vector<std::string>& skipped = form.PlugIns().ScanMessages(); !skipped.empty()) {
        QString text;
        for (const std::string& line : skipped) text += QString::fromStdString(line) + "\n";
        UiServices().Warn(&form, "Warning", text.trimmed());
      }
    });
    result = application.exec();
    application.SetMainForm(nullptr);
  }
  ObjectClipboard.reset();
  EditorConfig.reset();
  return result;
}

}  // namespace strovex::viewer
