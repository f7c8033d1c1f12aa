#pragma once
// What the "Tools" dialog of an import works on, without windows: the rows (one per key of the tool
// assignment map, in ascending key order), the tool chosen on each row (kept by its row in the tool
// list, never looked up again by name), and the unit one drawing unit stands for.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugins/common/ToolRecord.h"

namespace strovex {

// Key: a DXF colour number or a program tool number; value: the editor's tool number assigned to it,
// 0 until the dialog writes one.
using TToolAssignmentMap = std::map<int32_t, int32_t>;

// What the keys of the dialog's rows are; decides the first column's heading ("Color number" or
// "Slot number") and, for tool numbers, puts "Continue" first in the tab order.
enum class TToolRowKind { ColorNumbers, ToolNumbers };

// The unit choice: 0 metric, 1 imperial, 2 custom; Factor is millimetres per unit (1.0, 25.4 or the
// factor typed for the custom unit).
struct TUnitChoice {
  int UnitIndex = 0;
  double Factor = 1.0;
};

inline constexpr int UnitMetric = 0, UnitImperial = 1, UnitCustom = 2;
inline constexpr double MillimetresPerInch = 25.4;

// The texts of a tool's row in the drop-down list: name, number, pen, and diameter and depth with six
// decimals.
std::vector<std::string> ToolListTexts(const ToolRecord& tool);

class TToolAssignment {
 public:
  // The map and the tools must outlive the assignment. No row has a tool chosen, unless the list holds
  // exactly one tool: then every row starts on it.
  TToolAssignment(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TUnitChoice preset = {});

  int RowCount() const { return static_cast<int>(FKeys.size()); }
  int32_t Key(int row) const { return FKeys.at(static_cast<std::size_t>(row)); }
  std::span<const ToolRecord> Tools() const { return FTools; }

  // The tool (an index into Tools()) chosen on a row, or -1.
  int ChosenTool(int row) const { return FChosen.at(static_cast<std::size_t>(row)); }
  // Chooses tool index `tool` (-1: none) for a row; an index outside the tool list is refused.
  void Choose(int row, int tool);

  const TUnitChoice& Unit() const { return FUnit; }
  // The radio buttons: metric and imperial set the factor at once, custom leaves it to the text that
  // Continue reads.
  void SetMetric();
  void SetImperial();
  void SetCustom() { FUnit.UnitIndex = UnitCustom; }
  // The factor as the edit shows it.
  std::string FactorText() const;

  // Continue: with the custom unit the factor is read from text first; a text that is not a number above
  // 0 gives the message for the operator and changes nothing. Otherwise every row with a chosen tool
  // writes that tool's number into the map (rows without one keep their value) and nothing is returned.
  std::optional<std::string> Continue(const std::string& factorText);

 private:
  TToolAssignmentMap& FMap;
  std::span<const ToolRecord> FTools;
  std::vector<int32_t> FKeys;
  std::vector<int> FChosen;
  TUnitChoice FUnit;
};

}  // namespace strovex
