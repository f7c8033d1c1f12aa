#pragma once
// Whether a drawing changed since it was opened or saved: a fingerprint of everything of a document that
// its saved file depends on, taken then and compared later.
//
// Words go into chains of 64-bit states. Each step mixes one word into its chain by a bijection of the
// chain's state (xor, multiplication by an odd number, xor with itself shifted right): a change of any
// single word always changes the result, and a change of several words leaves it as it was only by
// chance. The chains are joined by the same step. The geometry goes into three chains (the X of every
// vertex, its Y, the rest) that the processor runs side by side over millions of vertices; the page and
// the objects' tool data into a fourth, so that a pass that moves every object can take the geometry
// while the tools are still to be assigned.

#include <bit>
#include <cstdint>

#include "editor/model/GrVertex.h"
#include "jobs/JobCommandTable.h"
#include "platform/EventPacer.h"

namespace strovex {

class TGrObj;
class TPolyLines;

// One chain of words.
class TFingerprintChain {
 public:
  explicit TFingerprintChain(uint64_t seed) : FState(seed) {}
  void Add(uint64_t word) {
    FState = (FState ^ word) * 0x9E3779B97F4A7C15ULL;
    FState ^= FState >> 32;
  }
  // -0 and 0 are the same place.
  void Add(double value);
  void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
  // The manual commands but PowerXYZ, which the writer sets anew each time it writes.
  void Add(const TAdditionalList& commands) {
    if (!commands.Empty()) AddCommands(commands);
  }
  uint64_t Value() const { return FState; }

 private:
  void AddCommands(const TAdditionalList& commands);
  uint64_t FState;
};

// The geometry of a drawing's objects in document order: every object's kind, its points, pen states and
// manual commands.
class TDrawingPrint {
 public:
  // An object whole; a polyline's vertices are walked.
  void Add(const TGrObj& object);
  // For a pass that walks a polyline's vertices anyway: its vertex count, then each vertex in path
  // order, is what Add takes for it.
  void BeginPolyLine(int vertexCount) {
    FOther.Add(2);
    FOther.Add(vertexCount);
  }
  void Add(const TGrVertex& vertex) {
    FX.Add(vertex.X);
    FY.Add(vertex.Y);
    FOther.Add(vertex.PenDown ? 1 : 0);
    FOther.Add(vertex.Commands);
  }
  // The chains joined onto `into`.
  uint64_t JoinedTo(TFingerprintChain into) const;

 private:
  TFingerprintChain FX{0x84222325cbf29ce4ULL}, FY{0x100000001b3ULL}, FOther{0x6a09e667f3bcc909ULL};
};

// A hash of the page, resolution, margins and speeds, and of every object in order: its kind, tool data,
// Z step, offset mode, points, pen states and manual commands. Selection, edit mode and zoom do not
// count. The pass over the objects hands control to the event loop through pacer now and then.
uint64_t DrawingFingerprint(const TPolyLines& document, TEventPacer pacer = {});
// The same with the geometry already taken, by the pass that moved every object last: only the page and
// the objects' tool data are read.
uint64_t DrawingFingerprint(const TPolyLines& document, const TDrawingPrint& geometry, TEventPacer pacer = {});

inline void TFingerprintChain::Add(double value) { Add(std::bit_cast<uint64_t>(value == 0 ? 0.0 : value)); }

}  // namespace strovex
