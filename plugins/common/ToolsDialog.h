#pragma once
// The import plug-ins' entry to the modal "Tools" dialog. Qt-free, so a plug-in's conversion code can
// include it; the dialog itself lives in the widgets library strovex_plugin_widgets.

#include <span>

#include "plugins/common/ToolAssignment.h"
#include "plugins/common/ToolRecord.h"

namespace strovex {

// Shows the "Tools" dialog: one row per key of map in ascending key order, each with a drop-down of
// tools (in the order given; every row starts on the tool when there is only one), and the unit choice,
// preset from preset. It closes only through
// "Continue", which writes the number of the tool chosen on each row into map (rows without a choice
// keep their value) and returns the unit choice: unit index and millimetres per unit (1.0, 25.4 or the
// custom factor, always above 0). Runs on the host's main thread with its QApplication; raises when
// there is none.
TUnitChoice RunToolsDialog(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TToolRowKind rows,
                           TUnitChoice preset = {});

}  // namespace strovex
