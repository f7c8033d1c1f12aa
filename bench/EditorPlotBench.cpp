// Plotter file in, job file out, with the editor's reader and writer: one long PD statement and one
// PD statement per point, at 10^5 and 10^6 vertices. The time per vertex must stay flat. And a file of
// tens of millions of statements read into an empty drawing.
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

// Tens of millions of statements, each a record: four times the statements must take at most 4.5 times
// the processor time (the process's, the kernel's work on its fresh pages included), so that the
// statements per second stay nearly flat.
static void BM_ManyStatements(benchmark::State& state) {
  const long statements = state.range(0);
  const std::string plot = bench::PenUpStatements(statements);
  TEditorSettings settings;
  TToolTable tools;
  for (auto _ : state) {
    THGPLReader reader(settings, tools);
    reader.ReadStatements(plot);
    reader.ParseStatements();
    reader.BuildDrawing();
    benchmark::DoNotOptimize(reader.Document->Count());
  }
  state.counters["statements/s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ManyStatements)->Arg(20'000'000)->Arg(80'000'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
