// The G-code plug-in's reading and second pass on mixed programs of 10^4 to 10^6 lines (rapid, straight,
// modal and arc moves as CAM post-processors write them), through a file as the plug-in reads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/GCodeSample.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/gcode/GCodeImport.h"

namespace strovex {
namespace {

std::string SampleFile(std::size_t lines) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("strovex-gcode-bench-" + std::to_string(lines) + ".tap")).string();
  std::ofstream(path, std::ios::binary) << bench::MixedGCodeProgram(lines);
  return path;
}

void BM_GCodeImport(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::string path = SampleFile(lines);
  TGCodeImport import;
  for (auto _ : state) {
    if (!import.Load(path, 100)) state.SkipWithError("the sample could not be read");
    PlugInItem* items = nullptr;
    uint32_t count = 0;
    import.GetPolylines(&items, &count, 1.0);
    benchmark::DoNotOptimize(items);
    FreePlugInItems(&items, count);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  std::remove(path.c_str());
}
BENCHMARK(BM_GCodeImport)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace strovex

BENCHMARK_MAIN();
