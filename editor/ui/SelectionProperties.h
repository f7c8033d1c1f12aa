#pragma once
// What the small property windows do to a document's selection without the windows: the Z step, the
// offset mode, and the manual machine commands that can be attached to a vertex or drill point.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace strovex {

class TPolyLines;

// Every selected object gets the Z step in mm; 0 means none (stored as -1). In edit mode the edited
// object's lines are written again.
void SetSelectionZStep(TPolyLines& document, double zStep);

// Offset modes: the object's OffsetCount.
inline constexpr int OffsetOutside = 0, OffsetNone = 1, OffsetInside = 2;
// The mode the window opens with: the object's own when exactly one object with a mode the window
// offers is selected, else "None offset".
int PreselectedOffsetMode(const TPolyLines& document);
// Every selected object, in selection order, grows or shrinks from its mode to this one.
void ApplyOffsetMode(TPolyLines& document, int mode);

// The job commands offered as manual commands, each with one parameter, 0 or 1: PowerX, PowerY,
// PowerZ, Aux1, Aux2, Aux3.
inline constexpr std::array<uint8_t, 6> OfferedHandCommands = {8, 9, 10, 12, 13, 14};

struct THandCommandChoice {
  uint8_t CommandId = 0;
  int Value = 0;  // -1 when the parameter field holds no number
};

// The space bar's toggle of the parameter: "0" after "1", else "1".
std::string ToggledHandParameter(std::string_view text);
// The parameter as the window returns it: the text as an integer, -1 when it is none.
int HandParameterValue(std::string_view text);

}  // namespace strovex
