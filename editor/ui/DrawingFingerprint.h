#pragma once
// Whether a drawing changed since it was opened or saved: a fingerprint of everything of a document that
// its saved file depends on, taken then and compared later.

#include <cstdint>

namespace strovex {

class TPolyLines;

// A hash of the page, resolution, margins and speeds, and of every object in order: its kind, tool data,
// Z step, offset mode, points, pen states and manual commands. The PowerXYZ commands are left out: the
// writer sets them from the settings each time it writes. Selection, edit mode and zoom do not count.
uint64_t DrawingFingerprint(const TPolyLines& document);

}  // namespace strovex
