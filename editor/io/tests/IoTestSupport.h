#pragma once
// Helpers shared by the editor's file tests: temporary files and comparing written texts.

#include <string>
#include <vector>

#include "plugins/common/ToolRecord.h"
#include "platform/testing/TestSupport.h"

namespace strovex::testing_support {

inline ToolRecord MakeTool(uint16_t number, uint16_t pen, double depth = 1, double approach = 1) {
  ToolRecord record;
  record.ToolNumber = number;
  record.PenNumber = pen;
  record.SetName("Tool " + std::to_string(number));
  record.ToolDiameter = 0.5;
  record.ToolDepth = depth;
  record.ToolColor = 0x10 * number;
  record.ZToolOffset = approach;
  return record;
}

inline std::string TempFile(const std::string& name) { return test_support::TempPath(name); }

inline std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string fileName = TempFile(name);
  test_support::WriteFile(fileName, text);
  return fileName;
}

inline std::string ReadText(const std::string& fileName) { return test_support::ReadFile(fileName); }

// The CR LF lines of a written text, without the "REM  Created" line that carries the time.
inline std::vector<std::string> LinesWithoutCreated(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.rfind("REM  Created ", 0) != 0) lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

}  // namespace strovex::testing_support
