#pragma once
// What the two pocket fills share, and the driver that runs the chosen fill over a document's
// selection as the pocket-fill dialog asks: the fill step, the overlap factor, the Z step text, and
// the polylines the fills add to the document.

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/model/PolyLines.h"

namespace strovex {

class TToolTable;
struct ToolRecord;

inline constexpr const char* FewVerticesMessage = "One of selected PolyLine have less 3 vertexes.";

enum class TPocketFillMethod { Vector = 0, Scale = 1 };  // "Vector method", "Scale method"

struct TPocketFillChoice {
  uint16_t ToolNumber = 0;
  double Factor = 0.8;  // 1 - overlap / 100
  double ZStep = 1;     // mm
  TPocketFillMethod Method = TPocketFillMethod::Vector;
};

// Raises, naming the tool, when a tool cannot cut a pocket: its diameter is not above 0.
void CheckPocketTool(const ToolRecord& tool);
// The fill's step in points: tool diameter × points per mm × factor. Raises for a tool that cannot
// cut a pocket, a resolution not above 0 or a factor outside (0, 1].
double PocketFillStep(const ToolRecord& tool, int pointsPerMm, double factor);
// 1 - percent / 100: an overlap of 20 % gives 0.8.
double OverlapFactor(int overlapPercent);
// The Z step typed into the dialog: a number not below 0 ("," is taken for "."); anything else
// raises "Not correct value of ZStep.".
double ParseZStep(std::string_view text);

// Appends one polyline of the fill to the document: the points in order, the tool by number, the Z
// step, then its bounds.
TGrPolyLine* AddFillPolyLine(TPolyLines& document, const TToolTable& tools, uint16_t toolNumber, double zStep,
                             const std::vector<TRealPoint>& points);

// Fills every selected polyline, in selection order, with the chosen method; drill points are
// passed over. The first error ends the run; what earlier polylines gained stays.
void FillSelectedPolyLines(TPolyLines& document, const TToolTable& tools, const TPocketFillChoice& choice);

}  // namespace strovex
