#include "editor/app/ViewerStartup.h"

#include <QScreen>
#include <QTimer>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "foundation/TProgramApplication.h"
#include "foundation/TUiServices.h"
#include "platform/FreeMemory.h"
#include "platform/ProgramFolder.h"

namespace strovex::viewer {

int RunViewer(int argc, char** argv) {
  MapLargeBlocksAlone();
  TProgramApplication application(argc, argv);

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
    application.SetErrorDisplay([&form](const std::string& message) {
      form.ShowException(message);
      return true;
    });
    form.FormCreate();
    if (QScreen* screen = form.screen()) form.PlaceWithin(screen->availableGeometry());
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
    application.SetErrorDisplay(nullptr);
  }
  ObjectClipboard.reset();
  EditorConfig.reset();
  return result;
}

}  // namespace strovex::viewer
