#include "editor/ui/DrawingFingerprint.h"

#include <bit>

#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// Three chains of 64-bit words, one for the X of every vertex, one for its Y, one for everything else,
// so that the processor runs them side by side over millions of vertices. Each step mixes a word into
// its chain by a bijection of the chain's state (xor, multiplication by an odd number, xor with itself
// shifted right): a change of any single word always changes the result, and a change of several
// words leaves it as it was only by chance. The chains are joined by the same step.
class THash {
 public:
  enum TChain { Other, X, Y };

  void Add(TChain chain, uint64_t word) { FChains[chain] = Step(FChains[chain], word); }
  void Add(TChain chain, double value) { Add(chain, std::bit_cast<uint64_t>(value == 0 ? 0.0 : value)); }
  void Add(int value) { Add(Other, static_cast<uint64_t>(static_cast<int64_t>(value))); }
  void Add(double value) { Add(Other, value); }
  void Add(const TAdditionalList& commands) {
    if (commands.Empty()) return;
    commands.ForEach([this](const THandCommand& command) {
      if (command.CommandId == cmdPowerXYZ) return;
      Add(Other, static_cast<uint64_t>(0xC0DE00ULL + command.CommandId));
      for (double param : command.Params) Add(param);
    });
  }
  uint64_t Value() const { return Step(Step(FChains[Other], FChains[X]), FChains[Y]); }

 private:
  static uint64_t Step(uint64_t state, uint64_t word) {
    state = (state ^ word) * 0x9E3779B97F4A7C15ULL;
    return state ^ (state >> 32);
  }

  uint64_t FChains[3] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x100000001b3ULL};
};

}  // namespace

uint64_t DrawingFingerprint(const TPolyLines& document) {
  THash hash;
  for (int value : {document.PageWidth, document.PageHeight, document.PointsPerMm, document.XOffset, document.YOffset})
    hash.Add(value);
  for (double value : {document.MaxSpeedTravelXY, document.MaxSpeedCuttingXY, document.MaxSpeedZ}) hash.Add(value);
  hash.Add(document.Count());
  for (int i = 0; i < document.Count(); ++i) {
    const TGrObj& object = *document.Objects(i);
    hash.Add(static_cast<int>(object.ToolNumber));
    hash.Add(object.ToolDiameter);
    hash.Add(static_cast<int>(object.Color));
    hash.Add(object.PenNumber);
    hash.Add(object.ToolDepth);
    hash.Add(object.ZStep);
    hash.Add(static_cast<int>(object.OffsetCount));
    hash.Add(static_cast<double>(object.ZToolOffset));
    if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
      hash.Add(1);
      hash.Add(drill->X);
      hash.Add(drill->Y);
      hash.Add(drill->Commands);
    } else if (const auto* polyline = dynamic_cast<const TGrPolyLine*>(&object)) {
      hash.Add(2);
      hash.Add(polyline->VertexCount());
      polyline->Vertices().ForEach([&hash](const TGrVertex& vertex) {
        hash.Add(THash::X, vertex.X);
        hash.Add(THash::Y, vertex.Y);
        hash.Add(vertex.PenDown ? 1 : 0);
        hash.Add(vertex.Commands);
      });
    }
  }
  return hash.Value();
}

}  // namespace strovex
