#pragma once
// The path optimisers of a document: by tools (group the objects by tool number so that tool changes
// are few), by angle (drop vertices that lie on a straight run) and by position (reorder and reverse
// polylines so that each starts near where the previous one ended, then join polylines that touch).
// Each leaves its one-line report in `report`, which reads "error" until the optimiser completes.

#include <string>

namespace strovex {

class TPolyLines;
class TGrPolyLine;

// Which optimisers the "Optimization" dialog runs (by tools always runs).
struct TOptimizationChoice {
  bool ByAngle = true;
  bool ByPosition = false;
};

// A stable sort of the objects by ascending tool number; the report counts the exchanges of
// neighbours that sorting by such exchanges makes.
void OptimizeByTools(TPolyLines& document, std::string& report);
// Deletes every interior vertex where the path runs straight on in the same direction, the pen
// state stays the same on both sides and no manual command is attached.
void OptimizeByAngle(TPolyLines& document, std::string& report);
// Leaves edit mode, reorders (and reverses) polylines within each run of one tool, then joins each
// polyline with the next one when it starts where the first ends and both cut alike (tool, Z step,
// offset count). The report has two lines: the rearrangements and the joins.
void OptimizeByPosition(TPolyLines& document, std::string& report);
// Reverses the vertex order in place; the vertices keep their PenDown and manual commands.
void ReversePolyLine(TGrPolyLine& polyline);

// "Result of optimizations:" and, for tools, then the chosen ones in the order angle, position, a
// CR LF and the optimiser's report.
std::string RunOptimizations(TPolyLines& document, const TOptimizationChoice& choice);

}  // namespace strovex
