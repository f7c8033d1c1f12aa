#include "plugins/dxf/DxfImport.h"

#include <memory>
#include <new>
#include <span>

#include "plugins/dxf/DxfErrors.h"

namespace strovex {

namespace {

constexpr double MillimetresPerInch = 25.4;

}  // namespace

const char* TDxfImport::FileTypes() {
  static const char fileTypes[] = "AutoCAD DXF files (*.dxf)|*.dxf";
  return fileTypes;
}

// Called inside a catch block: shows why the import ends.
void TDxfImport::ShowCurrentError() {
  std::string message;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    message = "Not enough memory to import the drawing.";
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "The drawing could not be imported.";
  }
  try {
    FUi.ShowError(message);
  } catch (...) {
    // Nothing more can be told; the import has ended either way.
  }
}

int32_t TDxfImport::LoadFile(const char* fileName, int32_t percent) {
  ScaleFactor = static_cast<uint32_t>(percent) * 0.01;
  try {
    Document.Load(fileName != nullptr ? fileName : "");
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
    ToolArray.clear();
    if (block == nullptr || count <= 0) return;
    ToolArray.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
      ToolArray.push_back(DecodeToolRecord(std::span<const uint8_t, ToolRecordSize>(
          block + static_cast<std::size_t>(i) * ToolRecordSize, ToolRecordSize)));
  } catch (...) {
    ToolArray.clear();
    ShowCurrentError();
  }
}

void TDxfImport::GetPolylines(PlugInItem** items, uint32_t* count) {
  if (items == nullptr || count == nullptr) return;
  *count = 0;
  try {
    ToolAssignmentMap.Clear();
    const uint32_t itemCount = CountPolylines(Document, ToolAssignmentMap, Limits, Document.Warnings);
    if (itemCount == 0) return;
    std::unique_ptr<PlugInItem[]> array(new PlugInItem[itemCount]());
    const std::span<PlugInItem> filled(array.get(), itemCount);

    const TDxfUnitChoice unit = FUi.AssignTools(ToolAssignmentMap, ToolArray);
    if (unit.UnitIndex == 1) ScaleFactor *= MillimetresPerInch;
    if (unit.UnitIndex == 2) ScaleFactor *= unit.Factor;

    const TDxfPlacement millimetres{ScaleFactor, 0, 0, -ScaleFactor, 0, 0};  // Y grows downward in the editor
    try {
      ConvertEntities(Document, ToolAssignmentMap, ScaleFactor, millimetres, filled, Limits);
    } catch (...) {
      ReleaseItemPoints(filled);
      throw;
    }
    *items = array.release();
    *count = itemCount;
  } catch (...) {
    ShowCurrentError();
  }
}

void TDxfImport::FreeMemory(PlugInItem** items, uint32_t count) {
  if (items == nullptr || *items == nullptr) return;
  ReleaseItemPoints(std::span<PlugInItem>(*items, count));
  if (count != 0) delete[] *items;
}

}  // namespace strovex
