/*
 * Storage of both painting switches, starting enabled and not suspended.
 */
#include "editor/model/PaintingFlags.h"

namespace strovex {

bool PaintingEnabled = true;
bool PaintingSuspended = false;

}  // namespace strovex
