// The DXF plug-in on any file content: the file is loaded as the editor's LoadFile loads it, then its
// items are counted, tools assigned (every colour on tool 1, one unit an inch) and the entities
// converted as GetPolylines does, and the items are released. Every step either succeeds or ends the
// import with a message for the operator; none may run out of memory or time, and every point handed
// out must be finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/FuzzInputFile.h"
#include "plugins/dxf/DxfImport.h"

namespace {

using namespace strovex;

class TFuzzUi : public IDxfImportUi {
 public:
  TUnitChoice AssignTools(TToolAssignmentMap& tools, std::span<const ToolRecord>, TUnitChoice) override {
    for (auto& [colour, tool] : tools) tool = 1;
    return {UnitImperial, MillimetresPerInch};
  }
  // An allocation the input could make unbounded is a fault, never an expected error.
  void ShowError(const std::string& message) override {
    if (message == "Not enough memory to import the drawing.") std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzUi ui;
  TDxfImport import(ui);
  // Limits low enough that a drawing at the limits converts within the fuzzer's time-out.
  import.Limits.MaxEntities = 200'000;
  import.Limits.MaxPoints = 200'000;
  if (import.LoadFile(fuzzing::InputFile(data, size).c_str(), 100) == 0) return 0;
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  import.GetPolylines(&items, &count);
  for (const PlugInItem& item : std::span(items, count))
    for (const PlugInPoint& point : std::span(item.Points, item.PointCount))
      if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) std::abort();
  TDxfImport::FreeMemory(&items, count);
  return 0;
}
