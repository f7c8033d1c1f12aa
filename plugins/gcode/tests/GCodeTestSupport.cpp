/*
 * Test helpers that write a program text to a temporary file and load it through the reader or the
 * import. They also render parsed statements as one comparable string, and copy the runs of
 * plug-in items into owned vectors before the items are released.
 */
#include "plugins/gcode/tests/GCodeTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <span>

#include "platform/testing/TestSupport.h"
#include "plugins/common/PlugInItemArray.h"

namespace strovex::gcode_test {
namespace {

// Always the same file name, so each load overwrites the program written before it.
std::string ProgramFile(const std::string& text) {
  const std::string path = test_support::TempPath("program.tap");
  test_support::WriteFile(path, text);
  return path;
}

// Copies tool and points of each item so the runs outlive the items' release.
std::vector<TRun> CopyRuns(const PlugInItem* items, uint32_t count) {
  std::vector<TRun> runs;
  for (const PlugInItem& item : std::span(items, count))
    runs.push_back({item.ToolNumber, std::vector<PlugInPoint>(item.Points, item.Points + item.PointCount)});
  return runs;
}

}  // namespace

bool LoadProgram(CGCodeReader& reader, const std::string& text) { return reader.Load(ProgramFile(text)); }
bool LoadProgram(TGCodeImport& import, const std::string& text) { return import.Load(ProgramFile(text), 100); }

std::string StatementText(const CGCodeReader& reader) {
  std::string text;
  for (const TGCodeStatement& statement : reader.StatementList) {
    if (!text.empty()) text += " | ";
    if (statement.MachineCoordinates) text += "G53 ";
    text += statement.GetCommand();
    // Letters are scanned A to Z, so only those the statement holds appear, alphabetically;
    // to_chars writes the shortest form, e.g. -2.5.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      double value = 0;
      if (!reader.StatementList.Lookup(statement, letter, value)) continue;
      char buffer[32];
      text += ' ';
      text += letter;
      text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
  }
  return text;
}

std::vector<TRun> BuildRuns(CGCodeReader& reader) {
  TPlugInItemArray items(static_cast<uint32_t>(reader.RunCount));
  reader.BuildPolylines(items);
  // Index 0 is taken only when items exist; otherwise no runs.
  return items.Count() ? CopyRuns(&items[0], items.Count()) : std::vector<TRun>{};
}

std::vector<TRun> ImportRuns(TGCodeImport& import, double factor) {
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  import.GetPolylines(&items, &count, factor);
  std::vector<TRun> runs = CopyRuns(items, count);
  // Released only after the copy, with the count GetPolylines reported.
  FreePlugInItems(&items, count);
  return runs;
}

}  // namespace strovex::gcode_test
