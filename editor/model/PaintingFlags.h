#pragma once
// Program-wide painting switches of the drawing objects. A document's update lock turns painting off
// for all windows while it changes in bulk; loading a job file also suspends it.

namespace strovex {

extern bool PaintingEnabled;    // starts true
extern bool PaintingSuspended;  // starts false

}  // namespace strovex
