/*
 * Turns the map and tool list into the rows the Tools dialog edits: the constructor snapshots the
 * map's keys in ascending order as the rows, and FChosen keeps one tool index per row, or -1.
 * Choose and the unit setters only change this object's state; the map is written solely by a
 * Continue that accepts the unit, so a refused or never-pressed Continue leaves the map as it was.
 */
#include "plugins/common/ToolAssignment.h"

#include <stdexcept>

#include "foundation/Format.h"
#include "foundation/RealText.h"

namespace strovex {

std::vector<std::string> ToolListTexts(const ToolRecord& tool) {
  return {tool.Name(), Format("%d", tool.ToolNumber), Format("%d", tool.PenNumber), Format("%.6f", tool.ToolDiameter),
          Format("%.6f", tool.ToolDepth)};
}

TToolAssignment::TToolAssignment(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TUnitChoice preset)
    : FMap(map), FTools(tools), FUnit(preset) {
  // The rows are fixed here: a key added to the map after construction gets no row.
  FKeys.reserve(map.size());
  for (const auto& entry : map) FKeys.push_back(entry.first);
  // With a single tool there is nothing to choose: every row starts on it.
  FChosen.assign(FKeys.size(), FTools.size() == 1 ? 0 : -1);
}

void TToolAssignment::Choose(int row, int tool) {
  // The tool is checked before the row, and -1 passes as "no tool"; a row outside the keys raises
  // std::out_of_range from at().
  if (tool < -1 || tool >= static_cast<int>(FTools.size()))
    throw std::out_of_range("Tool index " + std::to_string(tool) + " is not in the tool list.");
  FChosen.at(static_cast<std::size_t>(row)) = tool;
}

void TToolAssignment::SetMetric() { FUnit = {UnitMetric, 1.0}; }

void TToolAssignment::SetImperial() { FUnit = {UnitImperial, MillimetresPerInch}; }

std::string TToolAssignment::FactorText() const { return RealToText(FUnit.Factor); }

std::optional<std::string> TToolAssignment::Continue(const std::string& factorText) {
  // The factor is validated before anything is written, so a refused text leaves both the unit and
  // the map unchanged.
  if (FUnit.UnitIndex == UnitCustom) {
    double factor = 0;
    if (!TryTextToReal(factorText, factor)) return "Please enter a number.";
    // Every point is multiplied by the factor and arcs are divided into steps by it: it must be above 0.
    if (factor <= 0) return "Please enter a factor above 0.";
    FUnit.Factor = factor;
  } else if (FUnit.UnitIndex == UnitImperial) {
    FUnit.Factor = MillimetresPerInch;
  } else {
    FUnit = {UnitMetric, 1.0};
  }
  // Each row's chosen index selects a tool from FTools, and that tool's ToolNumber becomes the
  // key's value.
  for (std::size_t row = 0; row < FKeys.size(); ++row)
    if (FChosen[row] >= 0) FMap[FKeys[row]] = FTools[static_cast<std::size_t>(FChosen[row])].ToolNumber;
  return std::nullopt;
}

}  // namespace strovex
