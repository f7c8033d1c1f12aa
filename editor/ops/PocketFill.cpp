/*
 * Validates a pocket tool and derives the fill step from it, reads the dialog's Z step text,
 * appends fill polylines, and runs the chosen fill over the selected contours. The first error
 * raised stops the run.
 */
#include "editor/ops/PocketFill.h"

#include <cmath>
#include <stdexcept>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/ops/RasterPocketFill.h"
#include "editor/ops/VectorPocketFill.h"
#include "foundation/RealText.h"

namespace strovex {

void CheckPocketTool(const ToolRecord& tool) {
  // The negated test also rejects a NaN diameter, and isfinite rejects infinity. A non-finite
  // diameter is printed as "?".
  if (!(tool.ToolDiameter > 0) || !std::isfinite(tool.ToolDiameter))
    throw std::runtime_error("Tool with number = " + std::to_string(tool.ToolNumber) + " has the diameter " +
                             (std::isfinite(tool.ToolDiameter) ? RealToText(tool.ToolDiameter) : std::string("?")) +
                             " mm: a pocket is filled only with a tool whose diameter is above 0.");
}

double PocketFillStep(const ToolRecord& tool, int pointsPerMm, double factor) {
  CheckPocketTool(tool);
  CheckPointsPerMm(pointsPerMm);
  // The negated form rejects a NaN factor too. Example: a 2 mm diameter at 40 points per mm with
  // factor 0.8 gives a step of 64 points.
  if (!(factor > 0 && factor <= 1)) throw std::invalid_argument("The fill factor must lie above 0 and not above 1.");
  return tool.ToolDiameter * pointsPerMm * factor;
}

// An overlap of 100 gives a factor of 0, which PocketFillStep then refuses.
double OverlapFactor(int overlapPercent) { return 1 - overlapPercent / 100.0; }

double ParseZStep(std::string_view text) {
  const std::optional<double> zStep = TryParseZStep(text);
  if (!zStep) throw std::runtime_error("Not correct value of ZStep.");
  return *zStep;
}

TGrPolyLine* AddFillPolyLine(TPolyLines& document, const TToolTable& tools, uint16_t toolNumber, double zStep,
                             const std::vector<TRealPoint>& points) {
  TGrPolyLine* polyline = document.AddPolyLine();
  for (const TRealPoint& point : points) polyline->AddVertex(-1, point.X, point.Y);
  tools.AssignToolByNumber(*polyline, toolNumber);
  polyline->SetZStep(zStep);
  // Bounds are recomputed only after every vertex and the tool are set.
  polyline->RecalcBounds();
  return polyline;
}

void FillSelectedPolyLines(TPolyLines& document, const TToolTable& tools, const TPocketFillChoice& choice) {
  // The fills append to the document, and the selection may change with it: the contours are
  // taken first.
  std::vector<TGrPolyLine*> contours;
  // The dynamic_cast skips selected objects that are not polylines, such as drills.
  for (int i = 0; i < document.Selects.Count(); ++i)
    if (auto* polyline = dynamic_cast<TGrPolyLine*>(document.Selects.Objects(i))) contours.push_back(polyline);
  for (TGrPolyLine* contour : contours) {
    // Only Scale picks the raster fill; every other method value runs the vector fill.
    if (choice.Method == TPocketFillMethod::Scale)
      RasterPocketFill(*contour, tools, choice.ToolNumber, choice.Factor, choice.ZStep);
    else
      VectorPocketFill(*contour, tools, choice.ToolNumber, choice.Factor, choice.ZStep);
  }
}

}  // namespace strovex
