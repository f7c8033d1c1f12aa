#include "plugins/gcode/GCodeImport.h"

#include <span>

namespace strovex {

bool TGCodeImport::Load(const std::string& name, int32_t percent) {
  ScaleFactor = static_cast<uint32_t>(percent) * 0.01;
  ToolArray.clear();
  ToolAssignmentMap.clear();
  Reader.ToolMap = &ToolAssignmentMap;
  return Reader.Load(name);
}

void TGCodeImport::SetTools(const uint8_t* block, int32_t count) {
  ToolArray.clear();
  if (!block || count <= 0) return;
  ToolArray.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    ToolArray.push_back(DecodeToolRecord(std::span<const uint8_t, ToolRecordSize>(block + i * ToolRecordSize,
                                                                                  ToolRecordSize)));
}

TUnitPreset TGCodeImport::UnitPreset() const {
  if (Reader.Units == 0) return {1, 25.4};
  return {0, 1.0};
}

void TGCodeImport::GetPolylines(PlugInItem** items, uint32_t* count, double factor) {
  ScaleFactor = factor;
  *count = 0;
  const auto runs = static_cast<uint32_t>(Reader.RunCount);
  if (runs == 0) return;
  PlugInItem* array = new PlugInItem[runs]();
  try {
    Reader.BuildPolylines(array);
  } catch (...) {
    FreeMemory(&array, runs);
    throw;
  }
  for (PlugInItem& item : std::span(array, runs)) {
    if (const auto tool = ToolAssignmentMap.find(item.ToolNumber); tool != ToolAssignmentMap.end())
      item.ToolNumber = tool->second;
    for (PlugInPoint& point : std::span(item.Points, item.PointCount)) {
      point.X = ScaleFactor * point.X;
      point.Y = -(ScaleFactor * point.Y);
    }
  }
  *items = array;
  *count = runs;
}

void TGCodeImport::FreeMemory(PlugInItem** items, uint32_t count) {
  if (!items || !*items) return;
  for (const PlugInItem& item : std::span(*items, count)) delete[] item.Points;
  if (count) delete[] *items;
}

std::string PreviewCaption(const CGCodeReader& reader) {
  const std::string first = std::to_string(reader.FirstSkippedLine);
  if (reader.SkippedLines == 0) return "Preview";
  if (reader.SkippedLines == 1) return "Preview - 1 line skipped (line " + first + ")";
  return "Preview - " + std::to_string(reader.SkippedLines) + " lines skipped (the first is line " + first + ")";
}

}  // namespace strovex
