// Plotter file in, job file out, with the editor's reader and writer: one long PD statement and one
// PD statement per point, at 10^5 and 10^6 vertices. The time per vertex must stay flat.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "PlotFileText.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"

using namespace strovex;

static void PlotToJob(benchmark::State& state, bool onePointPerStatement) {
  const long vertices = state.range(0);
  const std::string plot = bench::PlotFileText(vertices, onePointPerStatement);
  TEditorSettings settings;
  TToolTable tools;
  std::size_t bytes = 0;
  for (auto _ : state) {
    THGPLReader reader(settings, tools);
    reader.ReadStatements(plot);
    reader.ParseStatements();
    reader.BuildDrawing();
    bytes = reader.JobFileText().size();
    benchmark::DoNotOptimize(bytes);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_KiB"] = static_cast<double>(usage.ru_maxrss);
}

static void BM_LongPD(benchmark::State& state) { PlotToJob(state, false); }
static void BM_OnePointPerPD(benchmark::State& state) { PlotToJob(state, true); }

BENCHMARK(BM_LongPD)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePointPerPD)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
