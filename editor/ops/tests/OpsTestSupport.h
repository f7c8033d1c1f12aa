#pragma once
// A document with a tool table for the tests of the optimisers and the fills, and polygons to fill.

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>
#include <vector>

#include "editor/io/ToolTable.h"
#include "editor/io/tests/IoTestSupport.h"
#include "editor/model/PolyLines.h"

namespace strovex::testing_support {

inline ToolRecord PocketTool(uint16_t number, double diameter) {
  ToolRecord tool = MakeTool(number, number);
  tool.ToolDiameter = diameter;
  return tool;
}

class TFillDocument {
 public:
  TFillDocument() { tools.Records = {PocketTool(1, 1), PocketTool(2, 2)}; }

  TGrPolyLine* Line(std::initializer_list<TRealPoint> points) { return Line(std::vector<TRealPoint>(points)); }
  TGrPolyLine* Line(const std::vector<TRealPoint>& points) {
    TGrPolyLine* line = doc.AppendPolyLine();
    for (const TRealPoint& p : points) line->AddVertex(-1, p.X, p.Y);
    return line;
  }
  // The objects the fill added after the first `before` ones.
  std::vector<TGrObj*> Added(int before) const {
    std::vector<TGrObj*> added;
    for (int i = before; i < doc.Count(); ++i) added.push_back(doc.Objects(i));
    return added;
  }

  TEditorSettings settings;
  TPolyLines doc{settings};
  TToolTable tools;
};

// A star-shaped polygon around (cx, cy): a point at each of `corners` sorted random angles with a
// random radius between rMin and rMax. Always simple.
inline std::vector<TRealPoint> RandomStarPolygon(std::mt19937& random, int corners, double cx, double cy, double rMin, double rMax) {
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), radius(rMin, rMax);
  std::vector<double> angles(static_cast<std::size_t>(corners));
  for (double& a : angles) a = angle(random);
  std::sort(angles.begin(), angles.end());
  std::vector<TRealPoint> polygon;
  for (double a : angles) {
    const double r = radius(random);
    polygon.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return polygon;
}

inline std::vector<TRealPoint> Ellipse(double cx, double cy, double rx, double ry, int points) {
  std::vector<TRealPoint> ellipse;
  for (int k = 0; k < points; ++k) {
    const double a = 2 * std::numbers::pi * k / points;
    ellipse.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return ellipse;
}

}  // namespace strovex::testing_support
