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

namespace {

// "1 line skipped (line 3)", "2 lines skipped (the first is line 3)".
std::string CountedLines(int32_t count, const char* one, const char* many, const char* what, uint32_t first) {
  const std::string line = std::to_string(first);
  if (count == 1) return std::string("1 ") + one + " " + what + " (line " + line + ")";
  return std::to_string(count) + " " + many + " " + what + " (the first is line " + line + ")";
}

}  // namespace

std::string PreviewCaption(const CGCodeReader& reader) {
  if (reader.SkippedLines == 0) return "Preview";
  std::string caption = "Preview - " + CountedLines(reader.SkippedLines, "line", "lines", "skipped", reader.FirstSkippedLine);
  if (reader.UnknownStartArcs > 0)
    caption += "; " + CountedLines(reader.UnknownStartArcs, "arc", "arcs", "from an unknown start", reader.FirstUnknownStartArc);
  return caption;
}

}  // namespace strovex
