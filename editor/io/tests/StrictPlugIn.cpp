// An import plug-in written from the published interface alone: the five exports and no ReleaseItems,
// its memory from malloc. It stops the process (a line on stderr, then std::abort) on any call that
// interface does not allow, so that a host that gets through an import with it has kept the contract:
// - an export out of order: per import LoadFile, and only when it returned non-zero SetTools,
//   GetPolylines and FreeMemory, in this order (GetFileTypes at any time);
// - FreeMemory with a pointer other than the one GetPolylines left in *items, a count other than the one
//   it returned, or a second time.
// Its FreeMemory does just what the interface says: it frees the points of each of the first count items,
// then, when count is not 0, the array. The first word of the file chooses the drawing:
//   squares  three closed squares of 10 mm side, 20 mm apart along X, with tools 3, 5 and 7
//   long     one item of 25,000 distinct points with tool 5
//   far      the squares, the second with a corner beyond any drawing
//   empty    no items
//   cancel   LoadFile returns 0
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "plugins/common/PlugInInterface.h"

namespace {

enum class TState { Idle, Loaded, ToolsSet, HandedOut };

TState State = TState::Idle;
std::string Drawing;
double Scale = 0;
PlugInItem* LeftInItems = nullptr;  // what GetPolylines left in *items
uint32_t Returned = 0;

[[noreturn]] void Refuse(const char* what) {
  std::fprintf(stderr, "StrictImport: %s\n", what);
  std::abort();
}

void Expect(TState state, const char* exportName) {
  if (State != state) Refuse((std::string(exportName) + " called out of order").c_str());
}

PlugInPoint* Allocate(uint32_t count) {
  auto* points = static_cast<PlugInPoint*>(std::malloc(count * sizeof(PlugInPoint)));
  if (!points) Refuse("out of memory");
  return points;
}

// Millimetres, Y negated as the editor's documents grow downward.
PlugInPoint At(double x, double y) { return {Scale * x, -(Scale * y), 0}; }

// shift moves the third corner along X.
void Square(PlugInItem& item, int32_t tool, double left, double shift) {
  item.ToolNumber = tool;
  item.PointCount = 5;
  item.Points = Allocate(5);
  const double corners[5][2] = {{left, 0}, {left + 10, 0}, {left + 10, 10}, {left, 10}, {left, 0}};
  for (int i = 0; i < 5; ++i) item.Points[i] = At(corners[i][0], corners[i][1]);
  item.Points[2].X += shift;
}

}  // namespace

extern "C" {

const char* GetFileTypes(void) { return "Contract test drawings (*.ctd)|*.ctd"; }

int32_t LoadFile(const char* fileName, int32_t percent) {
  Expect(TState::Idle, "LoadFile");
  Scale = static_cast<uint32_t>(percent) * 0.01;
  std::ifstream in(fileName);
  if (!(in >> Drawing) || Drawing == "cancel") return 0;
  State = TState::Loaded;
  return 1;
}

void SetTools(const uint8_t*, int32_t) {
  Expect(TState::Loaded, "SetTools");
  State = TState::ToolsSet;
}

void GetPolylines(PlugInItem** items, uint32_t* count) {
  Expect(TState::ToolsSet, "GetPolylines");
  State = TState::HandedOut;
  Returned = Drawing == "squares" || Drawing == "far" ? 3 : Drawing == "long" ? 1 : 0;
  *count = Returned;
  if (Returned > 0) {
    *items = static_cast<PlugInItem*>(std::calloc(Returned, sizeof(PlugInItem)));
    if (!*items) Refuse("out of memory");
  }
  LeftInItems = *items;
  if (Drawing == "squares" || Drawing == "far") {
    const int32_t tools[3] = {3, 5, 7};
    for (uint32_t i = 0; i < 3; ++i) Square((*items)[i], tools[i], 20.0 * i, Drawing == "far" && i == 1 ? 1e300 : 0);
  } else if (Drawing == "long") {
    PlugInItem& item = (*items)[0];
    item.ToolNumber = 5;
    item.PointCount = 25000;
    item.Points = Allocate(25000);
    for (uint32_t i = 0; i < 25000; ++i) item.Points[i] = At(0.01 * i, std::fmod(i, 7.0));
  }
}

void FreeMemory(PlugInItem** items, uint32_t count) {
  Expect(TState::HandedOut, "FreeMemory");
  if (!items || *items != LeftInItems) Refuse("FreeMemory given a pointer that GetPolylines did not hand out");
  if (count != Returned) Refuse("FreeMemory given a count that GetPolylines did not return");
  State = TState::Idle;
  for (uint32_t i = 0; i < count; ++i) std::free((*items)[i].Points);
  if (count != 0) std::free(*items);
}

}  // extern "C"
