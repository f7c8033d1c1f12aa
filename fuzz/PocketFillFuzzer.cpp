// Both pocket fills over an outline and a tool made from the input, as the pocket-fill dialog runs
// them: a tool of 0.05 to 12.8 mm, an overlap of 1 to 90 %. The input is
//   byte 0: tool diameter in 0.05 mm steps less one; byte 1: overlap; byte 2: the outline's box
//   side in fill steps (tool diameter × (1 - overlap)) less one; byte 3: odd to put the vertices in
//   the order of their angle around the box's middle (a star, which does not cross itself, so that
//   the contour-offset fill has more to do than refuse); then up to 64 vertices, each two 16-bit
//   values scaled into the box.
// The box of at most 256 steps bounds the raster grid and the number of offset passes, so one input
// takes milliseconds. Each fill either adds finite objects or refuses with its error and
// leaves the document as it was; the contour-offset fill refuses exactly the outlines that cross
// themselves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"

namespace {

using namespace strovex;

constexpr std::size_t HeaderSize = 4;
constexpr std::size_t VertexSize = 4;
constexpr std::size_t MostVertices = 64;

bool IsFinite(const TRealPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The vertices of the document's objects from `first` on, in order.
std::vector<TRealPoint> VerticesFrom(const TPolyLines& document, int first) {
  std::vector<TRealPoint> vertices;
  for (int i = first; i < document.Count(); ++i) {
    if (const auto* line = dynamic_cast<const TGrPolyLine*>(document.Objects(i)))
      for (int k = 0; k < line->VertexCount(); ++k) vertices.push_back({line->Vertex(k)->X, line->Vertex(k)->Y});
    else
      vertices.push_back(document.Objects(i)->GetFirstPoint());
  }
  return vertices;
}

void Fill(const std::vector<TRealPoint>& outline, const TToolTable& tools, double factor, TPocketFillMethod method) {
  static const TEditorSettings settings;
  TPolyLines document(settings);
  document.PointsPerMm = 40;
  TGrPolyLine* contour = document.AppendPolyLine();
  for (const TRealPoint& p : outline) contour->AddVertex(-1, p.X, p.Y);
  document.Selects.Add(contour);
  const std::vector<TRealPoint> before = VerticesFrom(document, 0);
  try {
    FillSelectedPolyLines(document, tools, {1, factor, 0.5, method});
  } catch (const std::bad_alloc&) {
    throw;  // an allocation the input could make unbounded is a fault, never an expected error
  } catch (const std::runtime_error& error) {
    // A refused fill changes nothing; the contour-offset fill refuses an outline that crosses itself
    // with its own message, and no other.
    if (document.Count() != 1 || VerticesFrom(document, 0) != before) std::abort();
    const bool crossingMessage = std::string(error.what()).starts_with("The outline crosses itself near (");
    if (crossingMessage && method != TPocketFillMethod::Vector) std::abort();
    if (method == TPocketFillMethod::Vector && contour->VertexCount() >= 3) {
      TExPoints ring;
      for (const TRealPoint& p : before) ring.Add(p);
      ring.Prepare(tools.Records.front().ToolDiameter * document.PointsPerMm * factor);
      if (crossingMessage != FindSelfCrossing(ring, ring.Count() - 1).has_value()) std::abort();
    }
    return;
  }
  if (document.UpdateLock != 0) std::abort();
  for (const TRealPoint& p : VerticesFrom(document, 1))
    if (!IsFinite(p)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderSize || size > HeaderSize + MostVertices * VertexSize) return 0;
  TToolTable tools;
  ToolRecord& tool = tools.Records.emplace_back();
  tool.ToolNumber = 1;
  tool.ToolDiameter = 0.05 * (data[0] + 1);
  const double factor = OverlapFactor(1 + data[1] % 90);
  const double side = tool.ToolDiameter * 40 * factor * (data[2] + 1);
  std::vector<TRealPoint> outline;
  for (std::size_t at = HeaderSize; at + VertexSize <= size; at += VertexSize) {
    const auto x = static_cast<uint16_t>(data[at] | data[at + 1] << 8), y = static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8);
    outline.push_back({side * x / 65535, side * y / 65535});
  }
  if (data[3] % 2 == 1)
    std::stable_sort(outline.begin(), outline.end(), [&](const TRealPoint& a, const TRealPoint& b) {
      return std::atan2(a.Y - side / 2, a.X - side / 2) < std::atan2(b.Y - side / 2, b.X - side / 2);
    });
  Fill(outline, tools, factor, TPocketFillMethod::Vector);
  Fill(outline, tools, factor, TPocketFillMethod::Scale);
  return 0;
}
