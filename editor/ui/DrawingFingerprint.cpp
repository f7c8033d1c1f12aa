#include "editor/ui/DrawingFingerprint.h"

#include <bit>
#include <cstring>

#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// FNV-1a over 64-bit words: order-sensitive, and fast enough to run over a million vertices when a
// file has been read.
class THash {
 public:
  void Add(uint64_t word) {
    FValue ^= word;
    FValue *= 0x100000001b3ULL;
  }
  void Add(double value) { Add(std::bit_cast<uint64_t>(value == 0 ? 0.0 : value)); }
  void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
  void Add(const TAdditionalList& commands) {
    commands.ForEach([this](const THandCommand& command) {
      if (command.CommandId == cmdPowerXYZ) return;
      Add(static_cast<uint64_t>(0xC0DE00ULL + command.CommandId));
      for (double param : command.Params) Add(param);
    });
  }
  uint64_t Value() const { return FValue; }

 private:
  uint64_t FValue = 0xcbf29ce484222325ULL;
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
      for (int v = 0; v < polyline->VertexCount(); ++v) {
        const TGrVertex& vertex = *polyline->Vertex(v);
        hash.Add(vertex.X);
        hash.Add(vertex.Y);
        hash.Add(vertex.PenDown ? 1 : 0);
        hash.Add(vertex.Commands);
      }
    }
  }
  return hash.Value();
}

}  // namespace strovex
