#pragma once
// The tool table the editor fuzzers load drawings with: two tools, so that found and missing tool
// and pen numbers both occur.

#include "editor/io/ToolTable.h"

namespace strovex::fuzzing {

inline const TToolTable& EditorTools() {
  static const TToolTable tools = [] {
    TToolTable table;
    for (uint16_t number : {1, 2}) {
      ToolRecord& record = table.Records.emplace_back();
      record.ToolNumber = number;
      record.PenNumber = number;
      record.SetName("Tool " + std::to_string(number));
      record.ToolDiameter = 0.5 * number;
      record.ToolDepth = number;
      record.ToolColor = 0x0000FF;
      record.ZToolOffset = 1;
    }
    return table;
  }();
  return tools;
}

}  // namespace strovex::fuzzing
