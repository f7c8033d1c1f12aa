// Reading a job file of a million MoveXY lines, against a loop that only splits the same file into
// lines; and preparing the step words of one long move.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "jobs/JobCommandTable.h"
#include "jobs/TKFFileReader.h"
#include "jobs/TManagerConfig.h"

using namespace strovex;

namespace {

constexpr int JobLines = 1000000;

const std::string& JobFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("strovex-bench-" + std::to_string(getpid()) + ".kf")).string();
    std::ofstream out(file, std::ios::binary);
    out << "PointsPerMm 40\r\n";
    for (int i = 1; i < JobLines; ++i) out << "MoveXY " << (i % 997) - 498 << "," << (i % 613) * 0.25 << "\r\n";
    std::atexit([] { std::filesystem::remove(JobFile()); });
    return file;
  }();
  return path;
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadJobFile(benchmark::State& state) {
  const std::string& file = JobFile();
  double listMegabytes = 0;
  for (auto _ : state) {
    TKFFileReader reader(-1);
    const double before = ResidentMegabytes();
    reader.LoadFromFile(file);
    listMegabytes = ResidentMegabytes() - before;
    benchmark::DoNotOptimize(reader.Commands.Count());
  }
  state.SetItemsProcessed(state.iterations() * JobLines);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * JobLines,
                                                 benchmark::Counter::kIsRate);
  state.counters["list_MB"] = listMegabytes;
  state.counters["peak_RSS_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadJobFile)->Unit(benchmark::kMillisecond);

// The floor: the same file split into lines by the same buffered line reading, nothing parsed.
void BM_SplitLinesOnly(benchmark::State& state) {
  const std::string& file = JobFile();
  for (auto _ : state) {
    FILE* in = std::fopen(file.c_str(), "rb");
    char* line = nullptr;
    std::size_t capacity = 0;
    long lines = 0;
    while (getline(&line, &capacity, in) >= 0) ++lines;
    std::free(line);
    std::fclose(in);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * JobLines,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond);

void BM_PrepareLongMove(benchmark::State& state) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  TKFFileReader reader(-1);
  reader.Reset();
  reader.PointsPerMm = 40;
  reader.Current.Id = cmdMoveXY;
  reader.Current.Params = TRealArray(2);
  reader.Current.Params[0] = 1000000;  // raw: a million X steps
  reader.Current.Params[1] = 370000;
  for (auto _ : state) {
    reader.PrepareMoveXY(true);
    benchmark::DoNotOptimize(reader.Current.Pulses.data());
  }
  state.counters["ns/word"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(reader.Current.Pulses.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ManagerConfig.reset();
}
BENCHMARK(BM_PrepareLongMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
