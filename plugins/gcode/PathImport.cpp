// The G-code plug-in's five exports and ReleaseItems: the library's one import state, the program's
// preview in LoadFile and the operator's "Tools" dialog in GetPolylines, around the window-free steps of
// TGCodeImport. No error leaves an export: LoadFile shows what went wrong and returns 0, GetPolylines
// shows it and marks the import as ended (so the editor adds no message of its own), and SetTools leaves
// the tools as the error found them and reports it on the standard error stream.
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <exception>
#include <new>

#include "foundation/EventHandOver.h"
#include "plugins/common/ExportGuard.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/ToolsDialog.h"
#include "plugins/gcode/GCodeImport.h"
#include "plugins/gcode/PreviewDialog.h"

namespace {

using namespace strovex;

// Constructed when the editor loads the library, destroyed when it unloads it.
TGCodeImport Import;

// The names G-code programs usually carry.
constexpr char FileTypes[] = "G-Code files (*.dnc;*.tap;*.ngc;*.nc;*.gcode)|*.dnc;*.tap;*.ngc;*.nc;*.gcode";

// A message box for the operator over the editor's window; on the standard error stream, under the
// export's name, where no window can be shown.
void ShowMessage(const char* exportName, const char* text) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
      QThread::currentThread() == QCoreApplication::instance()->thread())
    QMessageBox::warning(QApplication::activeWindow(), "PathImport", QString::fromUtf8(text));
  else
    ReportExportFailure(exportName, text);
}

}  // namespace

extern "C" {

const char* GetFileTypes() { return FileTypes; }

int32_t LoadFile(const char* fileName, int32_t percent) {
  return GuardExport("LoadFile", 0, [&] {
    Import.Reader.Pacer = MainThreadPacer();
    try {
      if (!fileName || !Import.Load(fileName, percent)) {
        ShowMessage("LoadFile", "File could not be opened.");
        return 0;
      }
      return RunPreview(Import.Reader) ? 1 : 0;
    } catch (const std::exception& error) {
      ShowMessage("LoadFile", error.what());
      return 0;
    }
  });
}

void SetTools(const uint8_t* block, int32_t count) {
  GuardExport("SetTools", [&] { Import.SetTools(block, count); });
}

// The "Tools" dialog is shown also for a program without runs; its factor replaces the scale. An import
// that fails here ends with the reason shown and nothing handed out.
void GetPolylines(PlugInItem** items, uint32_t* count) {
  GuardExport("GetPolylines", [&] {
    const auto end = [&](const char* reason) {
      ShowMessage("GetPolylines", reason);
      PlugInMarkImportEnded(items, count);
    };
    try {
      const TUnitChoice unit =
          RunToolsDialog(Import.ToolAssignmentMap, Import.ToolArray, TToolRowKind::ToolNumbers, Import.UnitPreset());
      Import.GetPolylines(items, count, unit.Factor);
    } catch (const std::bad_alloc&) {
      end("Not enough memory to import the program.");
    } catch (const std::exception& error) {
      end(error.what());
    }
  });
}

void FreeMemory(PlugInItem** items, uint32_t count) { FreePlugInItems(items, count); }

void ReleaseItems(PlugInItem** items, uint32_t count) { ReleasePlugInItems(items, count); }

}  // extern "C"
