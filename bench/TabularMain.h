#pragma once
// The main of a benchmark program whose counters read best as columns: runs the registered benchmarks
// with --benchmark_counters_tabular=true unless the command line says otherwise, then calls beforeShutdown.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace strovex::bench {

inline int RunTabularBenchmarks(int argc, char** argv, const std::function<void()>& beforeShutdown = {}) {
  std::vector<char*> args(argv, argv + argc);
  char tabular[] = "--benchmark_counters_tabular=true";
  args.insert(args.begin() + 1, tabular);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (beforeShutdown) beforeShutdown();
  benchmark::Shutdown();
  return 0;
}

}  // namespace strovex::bench
