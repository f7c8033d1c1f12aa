// The G-code plug-in's five exports: the library's one import state, the program's preview in
// LoadFile and the operator's tool assignment in GetPolylines around the window-free steps of
// TGCodeImport. No error leaves an export: LoadFile reports through its result and a message box, the
// others through their outputs.
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <exception>
#include <span>

#include "plugins/common/PlugInInterface.h"
#include "plugins/gcode/GCodeImport.h"
#include "plugins/gcode/PreviewDialog.h"

namespace {

using namespace strovex;

// Constructed when the editor loads the library, destroyed when it unloads it.
TGCodeImport Import;

constexpr char FileTypes[] = "G-Code files (*.dnc;*.tap)|*.dnc;*.tap";

void ShowMessage(const char* text) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
      QThread::currentThread() == QCoreApplication::instance()->thread())
    QMessageBox::warning(QApplication::activeWindow(), "PathImport", QString::fromUtf8(text));
  else
    std::fprintf(stderr, "PathImport: %s\n", text);
}

// The operator's choice of an editor tool for each program tool and of the length of a program unit.
// Until the shared "Tools" dialog joins the plug-ins, no tool is chosen (every program tool stays on
// editor tool 0, as in the dialog when no row is changed) and the unit is the one the dialog opens with.
TUnitPreset AssignTools(TToolAssignmentMap&, std::span<const ToolRecord>, TUnitPreset preset) { return preset; }

}  // namespace

extern "C" {

const char* GetFileTypes() { return FileTypes; }

int32_t LoadFile(const char* fileName, int32_t percent) {
  try {
    if (!fileName || !Import.Load(fileName, percent)) {
      ShowMessage("File could not be opened.");
      return 0;
    }
    return RunPreview(Import.Reader) ? 1 : 0;
  } catch (const std::exception& error) {
    ShowMessage(error.what());
  } catch (...) {
    ShowMessage("Unknown error");
  }
  return 0;
}

void SetTools(const uint8_t* block, int32_t count) {
  try {
    Import.SetTools(block, count);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "PathImport: SetTools: %s\n", error.what());
  }
}

void GetPolylines(PlugInItem** items, uint32_t* count) {
  if (!items || !count) return;
  try {
    const TUnitPreset unit = AssignTools(Import.ToolAssignmentMap, Import.ToolArray, Import.UnitPreset());
    Import.GetPolylines(items, count, unit.Factor);
  } catch (const std::exception& error) {
    *count = 0;
    std::fprintf(stderr, "PathImport: GetPolylines: %s\n", error.what());
  }
}

void FreeMemory(PlugInItem** items, uint32_t count) { TGCodeImport::FreeMemory(items, count); }

}  // extern "C"
