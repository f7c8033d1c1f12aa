#pragma once
// Helpers of the G-code tests: a program text loaded through a file as the plug-in loads it, its
// statements as text, and its runs copied out of the plug-in's items.

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/common/PlugInInterface.h"
#include "plugins/gcode/GCodeImport.h"
#include "plugins/gcode/GCodeReader.h"

namespace strovex::gcode_test {

// Writes the text to a file of the test's temporary folder and loads it.
bool LoadProgram(CGCodeReader& reader, const std::string& text);
bool LoadProgram(TGCodeImport& import, const std::string& text);

// The statements, each as its command word and its letters in order ("G1 X10 Y-2.5"; "G53 G0 Z0" for a
// move in machine coordinates), joined by " | ".
std::string StatementText(const CGCodeReader& reader);

struct TRun {
  int32_t Tool = 0;
  std::vector<PlugInPoint> Points;
};

// The second pass into RunCount items, copied and released again; items without points included.
std::vector<TRun> BuildRuns(CGCodeReader& reader);
// GetPolylines of the import with a unit factor, copied and released again.
std::vector<TRun> ImportRuns(TGCodeImport& import, double factor);

}  // namespace strovex::gcode_test
