#pragma once
// The drawing that travels the whole road: a square cut with tool 1, a circle drawn as a polygon cut with
// tool 2 and a drill made with tool 1 again, as a plotter file, with the tool table that goes with it and
// the cuts a machine must make of it.

#include <string>
#include <vector>

#include "plugins/common/ToolRecord.h"
#include "tests/e2e/CutPathCheck.h"

namespace strovex::e2e {

// One drawn object in plotter units (one unit is one point): its vertices in cutting order (one for a
// drill) and its tool.
struct TDrawnObject {
  std::vector<TXY> points;
  int tool = 0;
};

std::vector<TDrawnObject> RoadObjects();

// The plotter file of RoadObjects: each object as a pen-up move to its first vertex and pen-down moves
// through the rest, or a pen-down in place for a drill, with the object's tool as its pen.
std::string RoadPlotText();

// Tool 1 on pen 1 and tool 2 on pen 2, with different depths and approach heights.
std::vector<ToolRecord> RoadTools();

// How the job maps onto the machine: the editor's resolution and margins, the machine's steps per mm.
struct TRoadScale {
  int pointsPerMm = 40;
  int marginX = 20, marginY = 20;  // points between the drawing and the page's left and bottom edges
  int stepsPerMmXY = 1600;
  int stepsPerMmZ = 1600;
};

// The machine's position in steps of a plotter point of a drawing whose lowest X and Y are low: they
// land on the margins.
TXY MachineXY(const TXY& plotPoint, const TXY& low, const TRoadScale& scale);

// The Z steps below the start height of each pass of a cut with this tool and Z step in mm (0: one pass
// at full depth; with a step the tool first goes to its approach height, then each pass one step deeper,
// in an odd number of passes: the depth divided by the step, rounded half to even, plus one when even).
std::vector<int64_t> PassDepths(const ToolRecord& tool, double zStep, const TRoadScale& scale);

// The cuts the machine must make, in job order, the objects' lowest X and Y on the margins. zSteps holds
// each object's Z step in mm (see PassDepths).
std::vector<TCutRun> ExpectedCuts(const std::vector<TDrawnObject>& objects, const std::vector<ToolRecord>& tools,
                                  const std::vector<double>& zSteps, const TRoadScale& scale);

}  // namespace strovex::e2e
