#pragma once
// The DXF plug-in's state between the calls of one loaded library and what its five exports do: the
// document of the last file loaded, the editor's tool table, the tool chosen for each colour and the
// scale to millimetres. No exception leaves these functions: LoadFile reports failure by its result,
// and failures the operator must know of are shown through the import's windows.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/EventPacer.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/ToolAssignment.h"
#include "plugins/common/ToolRecord.h"
#include "plugins/dxf/DxfConversion.h"
#include "plugins/dxf/DxfDocument.h"

namespace strovex {

// The windows of an import. The plug-in library shows the "Tools" dialog and message boxes; tests and
// the benchmark driver answer without windows.
class IDxfImportUi {
 public:
  virtual ~IDxfImportUi() = default;
  // Lets the operator choose a tool of toolTable for each colour of tools (writing the chosen tool
  // numbers into it; a colour left alone keeps 0) and the drawing unit, starting from preset.
  virtual TUnitChoice AssignTools(TToolAssignmentMap& tools, std::span<const ToolRecord> toolTable,
                                  TUnitChoice preset) = 0;
  // Tells the operator why the import ends without a drawing.
  virtual void ShowError(const std::string& message) = 0;
};

class TDxfImport {
 public:
  explicit TDxfImport(IDxfImportUi& ui) : FUi(ui) {}

  // "AutoCAD DXF files (*.dxf)|*.dxf"; the same text on every call, for the life of the library.
  static const char* FileTypes();
  // Sets ScaleFactor to percent / 100 (percent taken as unsigned) and loads the file into the document.
  // 0 when the file cannot be opened (nothing is shown), or the percent is 0 or the file is no drawing
  // (the reason is shown); else 1.
  int32_t LoadFile(const char* fileName, int32_t percent);
  // Replaces ToolArray by count records of ToolRecordSize bytes each; the block stays the caller's.
  void SetTools(const uint8_t* block, int32_t count);
  // Counts the items (registering every colour), lets the operator assign tools and the unit, converts.
  // Nothing converts: *count is 0, no window is shown and *items is left alone. Otherwise *items gets an
  // array of *count items in millimetres, Y negated, to be released by FreeMemory. A drawing beyond the
  // conversion's limits (refused before the dialog when no unit would bring it within them), with a
  // point beyond the coordinates a drawing can hold, or that memory cannot hold gives *count 0 after the
  // reason is shown, with *items marked by PlugInMarkImportEnded so that the editor shows no second
  // message. The document's drawing is used up: its memory goes back during the conversion and by the
  // return at the latest (the header, the tables and the warnings stay until the next LoadFile).
  void GetPolylines(PlugInItem** items, uint32_t* count);
  // The unit the "Tools" dialog starts on: imperial for a drawing whose header says inches ($INSUNITS 1),
  // else metric.
  TUnitChoice UnitPreset() const;
  // Releases the points of the first count items, then the array itself when count is not 0.
  static void FreeMemory(PlugInItem** items, uint32_t count);

  CDxfDocument Document;
  std::vector<ToolRecord> ToolArray;
  TToolAssignmentMap ToolAssignmentMap;
  double ScaleFactor = 0;  // millimetres per drawing unit
  TDxfConversionLimits Limits;
  // Reading, counting and converting hand control to it as they go.
  TEventPacer Pacer;

 private:
  void ShowCurrentError();
  // GetPolylines' work from the count to the hand-over.
  void Convert(PlugInItem** items, uint32_t* count);

  IDxfImportUi& FUi;
};

}  // namespace strovex
