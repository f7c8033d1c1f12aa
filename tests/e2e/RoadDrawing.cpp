/*
 * Builds the test drawing: a square, a 12-cornered circle and a single-point drill. It also builds
 * the plotter text for that drawing, its two-tool table, and the machine cuts the drawing must
 * produce. ExpectedCuts shifts every object by the lowest corner of the whole drawing so that
 * corner lands on the margins. It maps each vertex to steps with MachineXY and gives each object
 * its Z passes from PassDepths and its tool's record.
 */
#include "tests/e2e/RoadDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "editor/io/tests/IoTestSupport.h"

namespace strovex::e2e {

namespace {

// std::nearbyint under the default rounding mode rounds half to even: 2.5 gives 2 and 3.5 gives 4.
int64_t Rounded(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

const ToolRecord& ToolByNumber(const std::vector<ToolRecord>& tools, int number) {
  for (const ToolRecord& tool : tools)
    if (tool.ToolNumber == number) return tool;
  // An object whose tool is missing from the table throws instead of yielding cuts.
  throw std::invalid_argument("no tool " + std::to_string(number));
}

TXY LowestCorner(const std::vector<TDrawnObject>& objects) {
  // Starts at INT64_MAX, so an empty object list returns that pair unchanged.
  TXY low{INT64_MAX, INT64_MAX};
  for (const TDrawnObject& object : objects)
    for (const TXY& p : object.points) low = {std::min(low[0], p[0]), std::min(low[1], p[1])};
  return low;
}

}  // namespace

std::vector<TDrawnObject> RoadObjects() {
  TDrawnObject square{{{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}}, 1};
  TDrawnObject circle{{}, 2};
  constexpr int corners = 12;
  // k runs to 12 inclusive and k % 12 turns the last point back into the first, which closes the
  // polygon. For example, k = 3 gives angle pi/2 and the point (200, 80).
  for (int k = 0; k <= corners; ++k) {
    const double angle = 2 * std::numbers::pi * (k % corners) / corners;
    circle.points.push_back({200 + Rounded(40 * std::cos(angle)), 40 + Rounded(40 * std::sin(angle))});
  }
  TDrawnObject drill{{{120, 100}}, 1};
  return {square, circle, drill};
}

std::string RoadPlotText() {
  std::string text = "IN;";
  for (const TDrawnObject& object : RoadObjects()) {
    const TXY& first = object.points.front();
    // The square gives "SP1;PU0,0;PD80,0,80,80,0,80,0,0;PU;". The drill has one point and gives
    // "SP1;PU120,100;PD;PU;", a pen-down in place.
    text += "SP" + std::to_string(object.tool) + ";PU" + std::to_string(first[0]) + "," + std::to_string(first[1]) + ";PD";
    for (size_t i = 1; i < object.points.size(); ++i)
      text += (i > 1 ? "," : "") + std::to_string(object.points[i][0]) + "," + std::to_string(object.points[i][1]);
    text += ";PU;\r\n";
  }
  return text;
}

std::vector<ToolRecord> RoadTools() {
  return {testing_support::MakeTool(1, 1, 1.0, 0.5), testing_support::MakeTool(2, 2, 0.5, 0.25)};
}

TXY MachineXY(const TXY& plotPoint, const TXY& low, const TRoadScale& scale) {
  // This is integer division. The defaults give 1600 / 40 = 40 steps per point, so the point (0,
  // 0) with low (0, 0) maps to (800, 800).
  const int64_t stepsPerPoint = scale.stepsPerMmXY / scale.pointsPerMm;
  return {(plotPoint[0] - low[0] + scale.marginX) * stepsPerPoint, (plotPoint[1] - low[1] + scale.marginY) * stepsPerPoint};
}

std::vector<int64_t> PassDepths(const ToolRecord& tool, double zStep, const TRoadScale& scale) {
  const int64_t stepsPerPointZ = scale.stepsPerMmZ / scale.pointsPerMm;
  // Without a step, depth plus approach height is rounded to points once, then scaled to steps.
  if (zStep <= 0) return {Rounded((tool.ToolDepth + tool.ZToolOffset) * scale.pointsPerMm) * stepsPerPointZ};
  const int64_t approach = Rounded(tool.ZToolOffset * scale.pointsPerMm);
  const int64_t depth = Rounded(tool.ToolDepth * scale.pointsPerMm);
  const int64_t step = Rounded(zStep * scale.pointsPerMm);
  // For example, a depth of 40 points with a step of 10 gives n = 4. That is even, so there are 5
  // passes.
  const int64_t n = Rounded(static_cast<double>(depth) / static_cast<double>(step));
  const int64_t passes = n % 2 != 0 ? n : n + 1;
  std::vector<int64_t> depths;
  for (int64_t pass = 1; pass <= passes; ++pass)
    depths.push_back((approach + std::min(pass * step, depth)) * stepsPerPointZ);
  return depths;
}

std::vector<TCutRun> ExpectedCuts(const std::vector<TDrawnObject>& objects, const std::vector<ToolRecord>& tools,
                                  const std::vector<double>& zSteps, const TRoadScale& scale) {
  const TXY low = LowestCorner(objects);
  std::vector<TCutRun> runs;
  for (size_t i = 0; i < objects.size(); ++i) {
    TCutRun run;
    for (const TXY& p : objects[i].points) run.vertices.push_back(MachineXY(p, low, scale));
    // A Z step is used only when one is given for this object and the object has more than one
    // vertex. A drill is always one pass at full depth.
    const double zStep = i < zSteps.size() && run.vertices.size() > 1 ? zSteps[i] : 0;
    run.passDepths = PassDepths(ToolByNumber(tools, objects[i].tool), zStep, scale);
    runs.push_back(run);
  }
  return runs;
}

}  // namespace strovex::e2e
