// A small import plug-in for the host's tests, which takes its items back while the editor copies them
// (ReleaseItems). The first word of the file it is given chooses what it returns; every call is appended
// to the file named by STROVEX_TEST_PLUGIN_LOG, so that tests see the calling order and what the editor
// handed over.
//   items   four items: a polyline of tool 3, a drill of tool 7, an empty item, a line of tool 99
//   long    one item of 25,000 distinct points with tool 5
//   many    1,000 lines of two points with tool 3
//   throw   GetPolylines fails inside
//   refused GetPolylines marks the import as ended, as after the plug-in's own message
//   nan     an item with a coordinate that is not a number
//   nopoints an item with two points and no point array
//   cancel  LoadFile returns 0
//   dialog  the Tools dialog for colours 1 and 2 with the editor's tools, then one line per colour with
//           the tool chosen for it, in the unit chosen
// Built once more without FreeMemory, as a library the editor must skip.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/common/ExportGuard.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/PlugInScale.h"
#include "plugins/common/ToolRecord.h"
#include "plugins/common/ToolsDialog.h"

namespace {

std::string Scenario;
double Scale = 0;
std::vector<strovex::ToolRecord> Tools;
// The last item array handed out, to tell in the log what the editor gives back.
const PlugInItem* HandedOut = nullptr;
uint32_t HandedOutCount = 0;

void Log(const std::string& line) {
  if (const char* name = std::getenv("STROVEX_TEST_PLUGIN_LOG")) std::ofstream(name, std::ios::app) << line << "\n";
}

// "0" for nothing, "item I" or "items I-J" for items of the array handed out, "N points of item I" for a
// record of the editor's naming an item's leading points.
std::string Returned(PlugInItem* const* items, uint32_t count) {
  const PlugInItem* first = count > 0 ? *items : nullptr;
  if (first && first >= HandedOut && first < HandedOut + HandedOutCount) {
    const auto index = static_cast<uint32_t>(first - HandedOut);
    return count == 1 ? "item " + std::to_string(index)
                      : "items " + std::to_string(index) + "-" + std::to_string(index + count - 1);
  }
  if (first)
    for (uint32_t i = 0; i < HandedOutCount; ++i)
      if (HandedOut[i].Points == first->Points) return std::to_string(first->PointCount) + " points of item " + std::to_string(i);
  return std::to_string(count);
}

void SetLine(strovex::TPlugInItemArray& items, uint32_t index, int32_t tool, std::vector<PlugInPoint> points) {
  items[index].ToolNumber = tool;
  PlugInPoint* target = items.AllocatePoints(index, static_cast<uint32_t>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i)
    target[i] = {Scale * points[i].X, -(Scale * points[i].Y), points[i].Z};
}

}  // namespace

extern "C" {

const char* GetFileTypes(void) { return "Test drawings (*.tst)|*.tst"; }

int32_t LoadFile(const char* fileName, int32_t percent) {
  return strovex::GuardExport("LoadFile", 0, [&] {
    Log("LoadFile " + std::to_string(percent));
    Scale = strovex::ScaleFromPercent(percent);
    std::ifstream in(fileName);
    if (!(in >> Scenario) || Scenario == "cancel") return 0;
    return 1;
  });
}

void SetTools(const uint8_t* block, int32_t count) {
  strovex::GuardExport("SetTools", [&] {
    Tools = strovex::DecodeToolBlock(block, count);
    std::string line = "SetTools " + std::to_string(count);
    for (const strovex::ToolRecord& tool : Tools) line += " " + std::to_string(tool.ToolNumber) + ":" + tool.Name();
    Log(line);
  });
}

void GetPolylines(PlugInItem** items, uint32_t* count) {
  strovex::GuardExport("GetPolylines", [&] {
    Log("GetPolylines");
    if (Scenario == "throw") throw std::runtime_error("the test plug-in fails on purpose");
    if (Scenario == "refused") PlugInMarkImportEnded(items, count);
    if (Scenario == "items") {
      strovex::TPlugInItemArray result(4);
      SetLine(result, 0, 3, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
      SetLine(result, 1, 7, {{10, 5, 0}});
      result[2].ToolNumber = 3;
      SetLine(result, 3, 99, {{1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}, {3, 1, 0}});
      result.HandOver(items, count);
    } else if (Scenario == "long") {
      strovex::TPlugInItemArray result(1);
      result[0].ToolNumber = 5;
      PlugInPoint* points = result.AllocatePoints(0, 25000);
      for (uint32_t i = 0; i < 25000; ++i) points[i] = {Scale * 0.01 * i, -(Scale * std::fmod(i, 7.0)), 0};
      result.HandOver(items, count);
    } else if (Scenario == "many") {
      strovex::TPlugInItemArray result(1000);
      for (uint32_t i = 0; i < 1000; ++i) SetLine(result, i, 3, {{0, 1.0 * i, 0}, {1, 1.0 * i, 0}});
      result.HandOver(items, count);
    } else if (Scenario == "dialog") {
      strovex::TToolAssignmentMap map{{2, 0}, {1, 0}};
      const strovex::TUnitChoice unit = strovex::RunToolsDialog(map, Tools, strovex::TToolRowKind::ColorNumbers);
      strovex::TPlugInItemArray result(2);
      for (uint32_t i = 0; i < 2; ++i) {
        const double length = Scale * unit.Factor;
        SetLine(result, i, map.at(static_cast<int32_t>(i + 1)), {{0, 0, 0}, {length, 0, 0}});
      }
      result.HandOver(items, count);
    } else if (Scenario == "nan") {
      strovex::TPlugInItemArray result(2);
      SetLine(result, 0, 1, {{0, 0, 0}, {1, 1, 0}});
      SetLine(result, 1, 1, {{0, 0, 0}, {std::nan(""), 1, 0}});
      result.HandOver(items, count);
    } else if (Scenario == "nopoints") {
      strovex::TPlugInItemArray result(1);
      result[0].PointCount = 2;
      result.HandOver(items, count);
    }
  });
  strovex::GuardExport("GetPolylines", [&] {
    Log("GetPolylines returned " + std::to_string(*count));
    HandedOut = *count > 0 ? *items : nullptr;
    HandedOutCount = *count;
  });
}

#ifndef TEST_PLUGIN_WITHOUT_FREEMEMORY
void FreeMemory(PlugInItem** items, uint32_t count) {
  strovex::GuardExport("FreeMemory", [&] { Log("FreeMemory " + Returned(items, count)); });
  strovex::FreePlugInItems(items, count);
}
#endif

void ReleaseItems(PlugInItem** items, uint32_t count) {
  strovex::GuardExport("ReleaseItems", [&] { Log("ReleaseItems " + Returned(items, count)); });
  strovex::ReleasePlugInItems(items, count);
}

}  // extern "C"
