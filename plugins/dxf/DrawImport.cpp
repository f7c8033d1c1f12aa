// The DXF import plug-in, PlugIns/DrawImport.so: the library's state, its five exports and ReleaseItems.
// Everything the exports do is TDxfImport's and the item array's; this file adds the windows of an
// import inside the editor: the "Tools" dialog and the message that tells why an import ended without a
// drawing.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "foundation/EventHandOver.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/ToolsDialog.h"
#include "plugins/dxf/DxfImport.h"

namespace {

using namespace strovex;

class TDrawImportUi final : public IDxfImportUi {
 public:
  TUnitChoice AssignTools(TToolAssignmentMap& tools, std::span<const ToolRecord> toolTable,
                          TUnitChoice preset) override {
    return RunToolsDialog(tools, toolTable, TToolRowKind::ColorNumbers, preset);
  }

  void ShowError(const std::string& message) override {
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
      QMessageBox::critical(QApplication::activeWindow(), "DXF import", text);
    else
      std::fprintf(stderr, "DXF import: %s\n", message.c_str());
  }
};

// The library's state lives from its loading to the end of the process.
TDrawImportUi Ui;
TDxfImport PlugIn(Ui);

}  // namespace

extern "C" {

void FreeMemory(PlugInItem** items, uint32_t count) { TDxfImport::FreeMemory(items, count); }

const char* GetFileTypes(void) { return TDxfImport::FileTypes(); }

void GetPolylines(PlugInItem** items, uint32_t* count) { PlugIn.GetPolylines(items, count); }

int32_t LoadFile(const char* fileName, int32_t percent) {
  PlugIn.Pacer = MainThreadPacer();
  return PlugIn.LoadFile(fileName, percent);
}

void ReleaseItems(PlugInItem** items, uint32_t count) { ReleasePlugInItems(items, count); }

void SetTools(const uint8_t* block, int32_t count) { PlugIn.SetTools(block, count); }

}  // extern "C"
