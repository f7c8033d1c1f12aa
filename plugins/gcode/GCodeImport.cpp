/*
 * Loads a G-code program through Reader and hands its runs out as items. The reader's ToolMap
 * points at this object's map, so the first pass registers each tool the program changes to.
 * GetPolylines needs Load first: it sizes its item array from the RunCount the first pass counted.
 * It then runs the reader's second pass, maps tool numbers to the editor's, and scales X and Y.
 * PreviewCaption and PreviewNote only format counters the reader kept while loading.
 */
#include "plugins/gcode/GCodeImport.h"

#include <span>

#include "plugins/common/PlugInItemArray.h"

namespace strovex {

bool TGCodeImport::Load(const std::string& name, int32_t percent) {
  // A percent of 100 gives 1.0.
  ScaleFactor = static_cast<uint32_t>(percent) * 0.01;
  ToolArray.clear();
  ToolAssignmentMap.clear();
  // The reader's full reset empties this map and maps tool 0 to 0 before reading.
  Reader.ToolMap = &ToolAssignmentMap;
  return Reader.Load(name);
}

void TGCodeImport::SetTools(const uint8_t* block, int32_t count) { ToolArray = DecodeToolBlock(block, count); }

TUnitChoice TGCodeImport::UnitPreset() const {
  // Units is 0 only when the last unit word was G20. G21 and a program without a unit word both
  // fall through to millimetres.
  if (Reader.Units == 0) return {UnitImperial, MillimetresPerInch};
  return {UnitMetric, 1.0};
}

void TGCodeImport::GetPolylines(PlugInItem** items, uint32_t* count, double factor) {
  ScaleFactor = factor;
  *count = 0;
  // Gives one item for each run the first pass counted during Load.
  TPlugInItemArray array(static_cast<uint32_t>(Reader.RunCount));
  Reader.BuildPolylines(array);
  for (uint32_t i = 0; i < array.Count(); ++i) {
    PlugInItem& item = array[i];
    // A program tool that is missing from the map keeps its own number.
    if (const auto tool = ToolAssignmentMap.find(item.ToolNumber); tool != ToolAssignmentMap.end())
      item.ToolNumber = tool->second;
    for (PlugInPoint& point : std::span(item.Points, item.PointCount)) {
      point.X = ScaleFactor * point.X;
      // Z is left as read: neither scaled nor negated.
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
  std::string note;
  const auto first = [](int32_t count, uint32_t line) {
    return count == 1 ? " (line " + std::to_string(line) + ")" : " (the first is line " + std::to_string(line) + ")";
  };
  if (reader.UnknownStartArcs == 1)
    note = "1 arc has an unknown start" + first(1, reader.FirstUnknownStartArc) +
           ": it is drawn from where the path before it ends.";
  else if (reader.UnknownStartArcs > 1)
    note = std::to_string(reader.UnknownStartArcs) + " arcs have an unknown start" +
           first(reader.UnknownStartArcs, reader.FirstUnknownStartArc) +
           ": each is drawn from where the path before it ends.";
  // Adds a space between the two sentences only when both are present.
  if (reader.UndrawnArcs > 0 && !note.empty()) note += ' ';
  if (reader.UndrawnArcs == 1)
    note += "1 arc has an unknown start from which it cannot reach its end" + first(1, reader.FirstUndrawnArc) +
            ": it is not drawn, and the path goes on from its end.";
  else if (reader.UndrawnArcs > 1)
    note += std::to_string(reader.UndrawnArcs) + " arcs have an unknown start from which they cannot reach their end" +
            first(reader.UndrawnArcs, reader.FirstUndrawnArc) +
            ": they are not drawn, and the path goes on from their ends.";
  return note;
}

}  // namespace strovex
