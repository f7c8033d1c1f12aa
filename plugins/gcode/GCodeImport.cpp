#include "plugins/gcode/GCodeImport.h"

#include <span>

#include "plugins/common/PlugInItemArray.h"

namespace strovex {

bool TGCodeImport::Load(const std::string& name, int32_t percent) {
  ScaleFactor = static_cast<uint32_t>(percent) * 0.01;
  ToolArray.clear();
  ToolAssignmentMap.clear();
  Reader.ToolMap = &ToolAssignmentMap;
  return Reader.Load(name);
}

void TGCodeImport::SetTools(const uint8_t* block, int32_t count) { ToolArray = DecodeToolBlock(block, count); }

TUnitChoice TGCodeImport::UnitPreset() const {
  if (Reader.Units == 0) return {UnitImperial, MillimetresPerInch};
  return {UnitMetric, 1.0};
}

void TGCodeImport::GetPolylines(PlugInItem** items, uint32_t* count, double factor) {
  ScaleFactor = factor;
  *count = 0;
  TPlugInItemArray array(static_cast<uint32_t>(Reader.RunCount));
  Reader.BuildPolylines(array);
  for (uint32_t i = 0; i < array.Count(); ++i) {
    PlugInItem& item = array[i];
    if (const auto tool = ToolAssignmentMap.find(item.ToolNumber); tool != ToolAssignmentMap.end())
      item.ToolNumber = tool->second;
    for (PlugInPoint& point : std::span(item.Points, item.PointCount)) {
      point.X = ScaleFactor * point.X;
      point.Y = -(ScaleFactor * point.Y);
    }
    Reader.Pacer.Poll();
  }
  array.HandOver(items, count);
}

std::string PreviewCaption(const CGCodeReader& reader) {
  const std::string first = std::to_string(reader.FirstSkippedLine);
  if (reader.SkippedLines == 0) return "Preview";
  if (reader.SkippedLines == 1) return "Preview - 1 line skipped (line " + first + ")";
  return "Preview - " + std::to_string(reader.SkippedLines) + " lines skipped (the first is line " + first + ")";
}

std::string PreviewNote(const CGCodeReader& reader) {
  const std::string first = std::to_string(reader.FirstUnknownStartArc);
  if (reader.UnknownStartArcs == 0) return "";
  if (reader.UnknownStartArcs == 1)
    return "1 arc has an unknown start (line " + first + "): it is drawn from where the path before it ends.";
  return std::to_string(reader.UnknownStartArcs) + " arcs have an unknown start (the first is line " + first +
         "): each is drawn from where the path before it ends.";
}

}  // namespace strovex
