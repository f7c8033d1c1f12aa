/*
 * Fingerprints a document in two parts. The page, speeds, object count and each object's tool data
 * go into one chain, polling the pacer after each object. The geometry goes into a TDrawingPrint
 * (X, Y and the rest). The two are then combined by JoinedTo. The overload taking only the
 * document builds the print itself; a pass that already moved every object can hand in the print
 * it filled.
 */
#include "editor/model/DrawingFingerprint.h"

#include <utility>

#include "editor/model/PolyLines.h"

namespace strovex {

// The page and every object's tool data, and the geometry joined on.
uint64_t DrawingFingerprint(const TPolyLines& document, const TDrawingPrint& geometry, TEventPacer pacer) {
  TFingerprintChain chain(0xcbf29ce484222325ULL);
  for (int value : {document.PageWidth, document.PageHeight, document.PointsPerMm, document.XOffset, document.YOffset})
    chain.Add(value);
  for (double value : {document.MaxSpeedTravelXY, document.MaxSpeedCuttingXY, document.MaxSpeedZ}) chain.Add(value);
  // The count comes first, so a removed or added object changes the hash even when its tool data
  // matches a neighbour's.
  chain.Add(document.Count());
  for (int i = 0; i < document.Count(); ++i) {
    const TGrObj& object = *document.Objects(i);
    chain.Add(static_cast<int>(object.ToolNumber));
    chain.Add(object.ToolDiameter);
    chain.Add(static_cast<int>(object.Color));
    chain.Add(object.PenNumber);
    chain.Add(object.ToolDepth);
    chain.Add(object.ZStep);
    chain.Add(static_cast<int>(object.OffsetCount));
    chain.Add(static_cast<double>(object.ZToolOffset));
    pacer.Poll();
  }
  return geometry.JoinedTo(chain);
}

void TFingerprintChain::AddCommands(const TAdditionalList& commands) {
  commands.ForEach([this](const THandCommand& command) {
    // PowerXYZ is skipped because the writer rewrites it on every generation; counting it would
    // make a mere regeneration look like an edit.
    if (command.CommandId == cmdPowerXYZ) return;
    // Each command adds an id word, then its parameters, so the same numbers under another command
    // id give a different sequence.
    Add(static_cast<uint64_t>(0xC0DE00ULL + command.CommandId));
    for (double param : command.Params) Add(param);
  });
}

void TDrawingPrint::Add(const TGrObj& object) {
  // A drill is tagged 1 and a polyline 2 (in BeginPolyLine). A kind that is neither adds nothing.
  if (const auto* drill = dynamic_cast<const TGrDrill*>(&object)) {
    FOther.Add(1);
    FOther.Add(drill->X);
    FOther.Add(drill->Y);
    FOther.Add(drill->Commands);
  } else if (const auto* polyline = dynamic_cast<const TGrPolyLine*>(&object)) {
    BeginPolyLine(polyline->VertexCount());
    polyline->Vertices().ForEach([this](const TGrVertex& vertex) { Add(vertex); });
  }
}

uint64_t TDrawingPrint::JoinedTo(TFingerprintChain into) const {
  into.Add(FX.Value());
  into.Add(FY.Value());
  into.Add(FOther.Value());
  return into.Value();
}

uint64_t DrawingFingerprint(const TPolyLines& document, TEventPacer pacer) {
  TDrawingPrint geometry;
  for (int i = 0; i < document.Count(); ++i) {
    geometry.Add(*document.Objects(i));
    // The pacer is used here for the geometry pass and then moved on to the tool-data pass.
    PaceAfter(pacer, *document.Objects(i));
  }
  return DrawingFingerprint(document, geometry, std::move(pacer));
}

}  // namespace strovex
