#pragma once
// The processor's vector registers between pieces of work.

namespace strovex {

// Marks the upper halves of the AVX registers unused (where the processor has them). Left marked in
// use, they make the older vector code of the C library and of Qt (the maths library's sines and
// arc tangents, Qt's stroker) run at a fraction of its speed until something clears them: measured
// here, the G-code reader's arcs and a wide stroke of millions of points took up to twice as long
// after freeing a large drawing or filling a picture. Called after such work, before long work of
// that kind.
void LeaveWideVectorState();

}  // namespace strovex
