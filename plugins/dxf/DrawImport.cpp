// The DXF import plug-in, PlugIns/DrawImport.so: the library's state and its five exports. Everything
// the exports do is TDxfImport's; this file adds the windows of an import inside the editor.
#define STROVEX_BUILDING_PLUGIN
#include "plugins/common/PlugInInterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "plugins/dxf/DxfImport.h"

namespace {

using namespace strovex;

class TDrawImportUi final : public IDxfImportUi {
 public:
  // Every colour keeps tool 0 and the unit is the millimetre until the tool-assignment dialog of the
  // plug-ins' shared windows is wired here.
  TDxfUnitChoice AssignTools(TToolAssignmentMap&, const std::vector<ToolRecord>&) override { return {}; }

  void ShowError(const std::string& message) override {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
      QMessageBox::critical(nullptr, "DXF import", QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    else
      std::fprintf(stderr, "DXF import: %s\n", message.c_str());
  }
};

// The library's state lives from its loading to its unloading.
TDrawImportUi Ui;
TDxfImport PlugIn(Ui);

}  // namespace

extern "C" {

void FreeMemory(PlugInItem** items, uint32_t count) { TDxfImport::FreeMemory(items, count); }

const char* GetFileTypes(void) { return TDxfImport::FileTypes(); }

void GetPolylines(PlugInItem** items, uint32_t* count) { PlugIn.GetPolylines(items, count); }

int32_t LoadFile(const char* fileName, int32_t percent) { return PlugIn.LoadFile(fileName, percent); }

void SetTools(const uint8_t* block, int32_t count) { PlugIn.SetTools(block, count); }

}  // extern "C"
