/*
 * Carries one import from file to editor: LoadFile reads the drawing into Document and sets the
 * scale, SetTools decodes the editor's tool table, and GetPolylines counts, lets the operator
 * choose tools and unit, converts, then hands the items over. GetPolylines works on what the other
 * two left. Every failure is caught here and ends either as a return value or as a message through
 * FUi.
 */
#include "plugins/dxf/DxfImport.h"

#include <new>

#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/PlugInScale.h"
#include "plugins/dxf/DxfErrors.h"

namespace strovex {

const char* TDxfImport::FileTypes() {
  static const char fileTypes[] = "AutoCAD DXF files (*.dxf)|*.dxf";
  return fileTypes;
}

// Called inside a catch block: shows why the import ends.
void TDxfImport::ShowCurrentError() {
  std::string message;
  try {
    // Rethrowing the exception in flight lets one catch chain choose the text, so this may only
    // run inside a handler.
    throw;
  } catch (const std::bad_alloc&) {
    message = "Not enough memory to import the drawing.";
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "The drawing could not be imported.";
  }
  // ShowError may throw itself; letting that escape would break the rule that no exception leaves
  // the exports.
  try {
    FUi.ShowError(message);
  } catch (...) {
    // Nothing more can be told; the import has ended either way.
  }
}

int32_t TDxfImport::LoadFile(const char* fileName, int32_t percent) {
  try {
    ScaleFactor = ScaleFromPercent(percent);
    Document.Load(fileName != nullptr ? fileName : "", Pacer);
    return 1;
  } catch (const FileNotFoundError&) {
    return 0;
  } catch (...) {
    ShowCurrentError();
    return 0;
  }
}

void TDxfImport::SetTools(const uint8_t* block, int32_t count) {
  try {
    ToolArray = DecodeToolBlock(block, count);
  } catch (...) {
    ToolArray.clear();
    ShowCurrentError();
  }
}

void TDxfImport::GetPolylines(PlugInItem** items, uint32_t* count) {
  if (items == nullptr || count == nullptr) return;
  *count = 0;
  try {
    Convert(items, count);
  } catch (...) {
    ShowCurrentError();
    PlugInMarkImportEnded(items, count);  // the operator has been told: the editor adds nothing
  }
  Document.ReleaseDrawing();  // read for this import only, however it ended
}

void TDxfImport::Convert(PlugInItem** items, uint32_t* count) {
  ToolAssignmentMap.clear();
  const uint32_t itemCount = CountPolylines(Document, ToolAssignmentMap, Limits, Document.Warnings, Pacer);
  if (itemCount == 0) return;
  TPlugInItemArray array(itemCount);

  const TUnitChoice unit = FUi.AssignTools(ToolAssignmentMap, ToolArray, UnitPreset());
  // With percent 100 the factor is 1 and becomes MillimetresPerInch millimetres per drawing unit.
  if (unit.UnitIndex == UnitImperial) ScaleFactor *= MillimetresPerInch;
  if (unit.UnitIndex == UnitCustom) ScaleFactor *= unit.Factor;

  // D negates Y: with ScaleFactor 2, a point (10, 5) lands at (20, -10).
  const TDxfPlacement millimetres{ScaleFactor, 0, 0, -ScaleFactor, 0, 0};  // Y grows downward in the editor
  ConvertEntities(Document, ToolAssignmentMap, ScaleFactor, millimetres, array, Limits, Pacer);
  array.HandOver(items, count);
}

TUnitChoice TDxfImport::UnitPreset() const {
  constexpr int32_t Inches = 1;
  if (Document.Header->InsUnits == Inches) return {UnitImperial, MillimetresPerInch};
  return {UnitMetric, 1.0};
}

void TDxfImport::FreeMemory(PlugInItem** items, uint32_t count) { FreePlugInItems(items, count); }

}  // namespace strovex
