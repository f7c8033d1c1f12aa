/*
 * Holds one constant table describing every command the reader takes: its word, its modal group,
 * its parameter letters and its validity rule. The rows sit at the index of their enumerator, and
 * a compile-time check keeps that true. Because of this, CommandSpec indexes the table directly,
 * while FindCommand searches it by the word's text. IsMotion reads the group from the same row.
 */
#include "plugins/gcode/GCodeCommand.h"

#include <array>

namespace strovex {
namespace {

using enum EGCodeCommand;
using enum EGCodeGroup;
using enum EGCodeRule;

// G0 and G1 take only the axis letters.
constexpr uint32_t Move = Letters("XYZ");
// Arcs also take I, J and K for the centre, or R for the radius.
constexpr uint32_t ArcMove = Letters("XYZIJKR");
// Used by G28, G30 and G92, which take axis values but no centre or radius.
constexpr uint32_t Axes = Letters("XYZ");

// In the order of EGCodeCommand; the moves first, as they are looked up most.
constexpr std::array<TGCodeCommandSpec, 35> Table{{
    {"G0", G0, Motion, Move, MoveValue},
    {"G1", G1, Motion, Move, MoveValue},
    {"G2", G2, Motion, ArcMove, MoveValue},
    {"G3", G3, Motion, ArcMove, MoveValue},
    {"G4", G4, NonModal, Letters("P"), PNotNegative},
    {"G10", G10, NonModal, Letters("LPXYZ"), L2PFrom1To9},
    {"G17", G17, Plane, 0, Always},
    {"G18", G18, Plane, 0, Always},
    {"G19", G19, Plane, 0, Always},
    {"G20", G20, Units, 0, Always},
    {"G21", G21, Units, 0, Always},
    {"G28", G28, NonModal, Axes, Always},
    {"G30", G30, NonModal, Axes, Always},
    {"G53", G53, MachineCoordinates, 0, Always},
    {"G54", G54, CoordinateSystem, 0, Always},
    {"G55", G55, CoordinateSystem, 0, Always},
    {"G56", G56, CoordinateSystem, 0, Always},
    {"G57", G57, CoordinateSystem, 0, Always},
    {"G58", G58, CoordinateSystem, 0, Always},
    {"G59", G59, CoordinateSystem, 0, Always},
    {"G59.1", G59_1, CoordinateSystem, 0, Always},
    {"G59.2", G59_2, CoordinateSystem, 0, Always},
    {"G59.3", G59_3, CoordinateSystem, 0, Always},
    {"G90", G90, Distance, 0, Always},
    {"G91", G91, Distance, 0, Always},
    {"G92", G92, NonModal, Axes, AnyValue},
    {"G92.1", G92_1, NonModal, 0, Always},
    {"G92.2", G92_2, NonModal, 0, Always},
    {"G92.3", G92_3, NonModal, 0, Always},
    {"M2", M2, Stop, 0, Always},
    {"M3", M3, Spindle, 0, Always},
    {"M5", M5, Spindle, 0, Always},
    {"M6", M6, ToolChange, 0, Always},
    {"M30", M30, Stop, 0, Always},
    {"T", T, ToolSelect, Letters("T"), TNotNegative},
}};

// If a row sits away from its enumerator's index, the static_assert below fails at compile time
// rather than CommandSpec returning the wrong row.
constexpr bool TableFollowsTheEnumeration() {
  for (std::size_t i = 0; i < Table.size(); ++i)
    if (static_cast<std::size_t>(Table[i].Command) != i) return false;
  return true;
}
static_assert(TableFollowsTheEnumeration());

}  // namespace

// Has no bounds check, because each of the 35 enumerators has its row at its own index. For
// example, G10 reads Table[5].
const TGCodeCommandSpec& CommandSpec(EGCodeCommand command) { return Table[static_cast<std::size_t>(command)]; }

// Uses an exact, case-sensitive comparison, so "G01" or "g1" finds nothing.
std::optional<EGCodeCommand> FindCommand(std::string_view word) {
  for (const TGCodeCommandSpec& spec : Table)
    if (spec.Word == word) return spec.Command;
  return std::nullopt;
}

bool IsMotion(EGCodeCommand command) { return CommandSpec(command).Group == EGCodeGroup::Motion; }

}  // namespace strovex
