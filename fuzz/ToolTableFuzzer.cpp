// The tool file reader on any bytes: the table is loaded, and every tool is then used as the editor
// uses it (assigned by pen and by number to a polyline and a drill point, the depth check before a
// save, the block for the import plug-ins). Every step either succeeds or raises its error.
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  static const TEditorSettings settings;
  TToolTable table;
  table.SetToolFile(fuzzing::InputFile(data, size));
  try {
    table.LoadToolTable();
    if (table.CopyToolTable().size() != table.Records.size() * ToolRecordSize) std::abort();
    TPolyLines document(settings);
    document.PointsPerMm = 40;
    TGrPolyLine* line = document.AddPolyLine();
    line->AddVertex(-1, 0, 0);
    line->AddVertex(-1, 100, 100);
    TGrDrill* drill = document.AddDrill();
    for (const ToolRecord& record : table.Records) {
      if (record.Name().size() > ToolNameSize) std::abort();
      table.AssignToolByPen(*line, record.PenNumber);
      table.AssignToolByNumber(*drill, record.ToolNumber);
      std::string message;
      table.CheckToolDepths(document, message);
    }
    table.MissingTools(document, true);
    table.MissingTools(document, false);
  } catch (const std::bad_alloc&) {
    throw;  // an allocation the input could make unbounded is a fault, never an expected error
  } catch (const std::exception&) {
    // The editor's own errors for a tool it cannot use.
  }
  return 0;
}
