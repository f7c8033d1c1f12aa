// The two pocket fills on a 200 × 150 mm rectangle and a 100 × 60 mm ellipse inside it, 40 points
// per mm, overlap 20 %, as the tool diameter halves from 3 mm: the raster fill must grow with the
// number of cells (four times per halving), the contour fill with the number of rings. The bare
// offset loop moves the same rings by the same steps and nothing else: the limit of the contour fill.
// Then the sizes where a fill's cost could run away: the contour fill of a 1 m square as the tool
// diameter halves from 0.1 mm (the output grows four times per halving), the contour fill of combs of
// 1,000 to 4,000 teeth with a 1 mm tool (the output grows with the teeth), and the raster fill at a
// fixed grid of 2,000 × 2,000 cells, over a square and over zigzags whose every row crosses two
// edges per tooth.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "bench/PocketShapes.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"
#include "editor/ops/VectorPocketFill.h"

using namespace strovex;

namespace {

using bench::PointsPerMm;

std::vector<TRealPoint> Rectangle() { return {{0, 0}, {8000, 0}, {8000, 6000}, {0, 6000}, {0, 0}}; }

std::vector<TRealPoint> EllipseInside() {
  std::vector<TRealPoint> ellipse;
  for (int k = 0; k <= 360; ++k) {
    const double a = 2 * std::numbers::pi * (k % 360) / 360;
    ellipse.push_back({std::round(4000 + 2000 * std::cos(a)), std::round(3000 + 1200 * std::sin(a))});
  }
  return ellipse;
}

double Diameter(const benchmark::State& state) { return 3.0 / static_cast<double>(state.range(0)); }

// Fills the shapes as the pocket-fill dialog does (overlap 20 %), each in a new document.
void FillShapes(benchmark::State& state, const std::vector<std::vector<TRealPoint>>& shapes, double diameter, TPocketFillMethod method) {
  TEditorSettings settings;
  TToolTable tools;
  ToolRecord tool;
  tool.ToolNumber = 1;
  tool.ToolDiameter = diameter;
  tools.Records = {tool};
  const int contours = static_cast<int>(shapes.size());
  long vertices = 0, objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TPolyLines>(settings);
    for (const auto& shape : shapes) {
      TGrPolyLine* line = doc->AppendPolyLine();
      for (const TRealPoint& p : shape) line->AddVertex(-1, p.X, p.Y);
      doc->Selects.Add(line);
    }
    state.ResumeTiming();
    FillSelectedPolyLines(*doc, tools, {1, 0.8, 1, method});
    state.PauseTiming();
    vertices = 0;
    objects = doc->Count() - contours;
    for (int i = contours; i < doc->Count(); ++i)
      if (auto* line = dynamic_cast<TGrPolyLine*>(doc->Objects(i))) vertices += line->VertexCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["diameter_mm"] = diameter;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["vertices"] = static_cast<double>(vertices);
}

void Fill(benchmark::State& state, TPocketFillMethod method) {
  FillShapes(state, {Rectangle(), EllipseInside()}, Diameter(state), method);
  const double step = Diameter(state) * PointsPerMm * 0.8;
  state.counters["cells"] = (8000 / step + 2) * (6000 / step + 2) + (4000 / step + 2) * (2400 / step + 2);
}

void BM_RasterFill(benchmark::State& state) { Fill(state, TPocketFillMethod::Scale); }
void BM_ContourFill(benchmark::State& state) { Fill(state, TPocketFillMethod::Vector); }

TExPoints Ring(const std::vector<TRealPoint>& shape) {
  TExPoints ring;
  for (const TRealPoint& p : shape) ring.Add(p);
  return ring;
}

// The rings of the contour fill alone, without the document.
void BM_ContourRings(benchmark::State& state) {
  const double step = Diameter(state) * PointsPerMm * 0.8;
  const TExPoints rectangle = Ring(Rectangle()), ellipse = Ring(EllipseInside());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ContourOffsetPaths(rectangle, step));
    benchmark::DoNotOptimize(ContourOffsetPaths(ellipse, step));
  }
}

// The limit: each ring offset by the step, every vertex once per pass, until the ring collapses
// (its area stops shrinking), with nothing else done.
void BM_BareOffsetLoop(benchmark::State& state) {
  const double step = Diameter(state) * PointsPerMm * 0.8;
  long passes = 0;
  for (auto _ : state) {
    passes = 0;
    for (const auto& shape : {Rectangle(), EllipseInside()}) {
      TExPoints ring = Ring(shape);
      ring.Prepare(step);
      long double area = std::fabs(PolygonArea(ring, ring.Count() - 1));
      for (;;) {
        const int n = ring.Count() - 1;
        TExPoints next;
        for (int i = 0; i < n; ++i)
          if (auto p = OffsetVertex(ring.Points(i == 0 ? n - 1 : i - 1), ring.Points(i), ring.Points(i + 1), step)) next.Add(*p);
        if (next.Count() < 3) break;
        next.Add(next.First());
        const long double nextArea = std::fabs(PolygonArea(next, next.Count() - 1));
        if (nextArea >= area) break;
        area = nextArea;
        ring = std::move(next);
        ++passes;
      }
    }
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = static_cast<double>(passes);
}

// A 1 m square, tool 0.1 mm divided by the argument.
void BM_ContourSquare1m(benchmark::State& state) {
  FillShapes(state, {bench::SquareOutline(1000)}, 0.1 / static_cast<double>(state.range(0)), TPocketFillMethod::Vector);
}

// A comb of as many teeth as the argument, tool 1 mm.
void BM_ContourComb(benchmark::State& state) {
  FillShapes(state, {bench::CombOutline(static_cast<int>(state.range(0)))}, 1, TPocketFillMethod::Vector);
}

// Tool 1 mm at 20 % overlap: cells of 0.8 mm, 2,000 cells a side.
constexpr double RasterSideMm = 1600;

void BM_RasterSquareGrid(benchmark::State& state) {
  FillShapes(state, {bench::SquareOutline(RasterSideMm)}, 1, TPocketFillMethod::Scale);
}

// The same grid over a zigzag of as many teeth as the argument.
void BM_RasterZigzag(benchmark::State& state) {
  FillShapes(state, {bench::ZigzagOutline(RasterSideMm, static_cast<int>(state.range(0)))}, 1, TPocketFillMethod::Scale);
}

}  // namespace

BENCHMARK(BM_RasterFill)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourFill)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourRings)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOffsetLoop)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourSquare1m)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContourComb)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RasterSquareGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RasterZigzag)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
