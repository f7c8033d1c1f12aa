// The G-code plug-in's reader on any file content: the program is read with its first pass, its runs are
// handed out as items and given back (all at once, or one by one after their leading points), and its
// preview is drawn, as an import does. Loading either
// succeeds or raises the reader's error for the operator; every point handed out must be finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "fuzz/FuzzInputFile.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/gcode/GCodeImport.h"

namespace {

class TCheckingCanvas : public strovex::IPreviewCanvas {
 public:
  void Polyline(std::span<const strovex::TScreenPoint> points, bool) override {
    if (points.size() < 2 || points.size() > strovex::TPreviewPath::PieceLength) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  TGCodeImport import;
  // A limit low enough that a program at the limit is read, handed out and drawn within the fuzzer's
  // time-out (the reader's own is 10^8 points).
  import.Reader.MaxPoints = 200'000;
  try {
    if (!import.Load(fuzzing::InputFile(data, size), 100)) std::abort();
  } catch (const EGCodeError&) {
    return 0;  // a program the reader cannot follow, refused with its line
  }
  // Every program tool on an editor tool of another number (the largest one keeps its own).
  for (auto& [program, editor] : import.ToolAssignmentMap)
    editor = program < std::numeric_limits<int32_t>::max() ? program + 1 : program;
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  import.GetPolylines(&items, &count, import.UnitPreset().Factor);
  if (count != static_cast<uint32_t>(import.Reader.RunCount)) std::abort();
  for (const PlugInItem& item : std::span(items, count)) {
    if (item.PointCount == 1) std::abort();  // a run is never a single point
    for (const PlugInPoint& point : std::span(item.Points, item.PointCount))
      if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) std::abort();
  }
  if (size % 2 == 1) {
    // Given back as the editor does: the leading points of each item as they are read, then the item.
    for (uint32_t i = 0; i < count; ++i) {
      for (uint32_t read = 1; read < items[i].PointCount; read *= 3) {
        PlugInItem leading{items[i].ToolNumber, read, items[i].Points};
        PlugInItem* record = &leading;
        ReleasePlugInItems(&record, 1);
      }
      PlugInItem* item = items + i;
      ReleasePlugInItems(&item, 1);
    }
  }
  FreePlugInItems(&items, count);
  TCheckingCanvas canvas;
  import.Reader.Draw(canvas, 380);
  return 0;
}
