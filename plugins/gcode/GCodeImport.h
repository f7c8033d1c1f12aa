#pragma once
// What one loaded G-code plug-in keeps between the calls of an import, and the steps of its exports
// that need no window: the program read and measured, the editor's tools copied, and the runs handed out
// as items in millimetres with the editor's tool numbers. The exports add the preview and the "Tools"
// dialog around these steps; the benchmark driver and the tests call them directly.

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/common/PlugInInterface.h"
#include "plugins/common/ToolAssignment.h"
#include "plugins/common/ToolRecord.h"
#include "plugins/gcode/GCodeReader.h"

namespace strovex {

class TGCodeImport {
 public:
  TGCodeImport() { Reader.ToolMap = &ToolAssignmentMap; }
  TGCodeImport(const TGCodeImport&) = delete;
  TGCodeImport& operator=(const TGCodeImport&) = delete;

  // LoadFile's reading: ScaleFactor from percent (taken as unsigned; GetPolylines replaces it), the
  // tools and the tool map emptied, the program read. False when the file cannot be opened or read;
  // raises EGCodeError for a program the reader cannot follow.
  bool Load(const std::string& name, int32_t percent);

  // Copies count tool records of the editor's block; nothing is kept of the block itself.
  void SetTools(const uint8_t* block, int32_t count);

  // The unit choice the "Tools" dialog opens with, from the program's last unit word: G20 inches, else
  // millimetres.
  TUnitChoice UnitPreset() const;

  // GetPolylines after the "Tools" dialog, with its millimetres per program unit: one item per counted
  // run, the program's tool numbers replaced by the editor's tools of the map, X and Y scaled and Y
  // negated. Without runs the count is 0 and *items is left as it was. On an error nothing stays
  // allocated and the error goes on. FreePlugInItems releases what it hands out.
  void GetPolylines(PlugInItem** items, uint32_t* count, double factor);

  CGCodeReader Reader;
  std::vector<ToolRecord> ToolArray;
  TToolAssignmentMap ToolAssignmentMap;
  double ScaleFactor = 0;
};

// The preview's caption: "Preview", and how many lines were not read, with the first of them.
std::string PreviewCaption(const CGCodeReader& reader);
// What the preview says under its picture: how many arcs are drawn from where the reader stands because
// a skipped line left their start unknown, and how many such arcs are not drawn as they cannot reach
// their end from there, each with the first of them; empty when there are none.
std::string PreviewNote(const CGCodeReader& reader);

}  // namespace strovex
