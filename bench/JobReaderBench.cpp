// Reading a job file of a million MoveXY lines, against a loop that only splits the same file into
// lines, with the memory the list takes per line; and preparing the step words of one long move.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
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

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Bytes the heap has handed out and not yet taken back, mapped blocks included.
double HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The floor: the same file split into lines by the same buffered line reading, nothing parsed.
long SplitLines(const std::string& file) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) throw std::runtime_error("Cannot open " + file);
  char* line = nullptr;
  std::size_t capacity = 0;
  long lines = 0;
  while (getline(&line, &capacity, in) >= 0) ++lines;
  std::free(line);
  std::fclose(in);
  return lines;
}

// Processor time of this thread: on a shared machine it varies less than the wall clock.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The fastest of a few plain splits, so that each read can be given as a multiple of it.
double SplitSeconds() {
  static const double seconds = [] {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      const double start = CpuSeconds();
      benchmark::DoNotOptimize(SplitLines(JobFile()));
      best = std::min(best, CpuSeconds() - start);
    }
    return best;
  }();
  return seconds;
}

// Counters: list_B_per_line, the heap bytes the loaded list holds per line (all lines but the first are
// MoveXY); x_line_split, the read's processor time as a multiple of the plain split's; faults, the pages the
// kernel had to hand in fresh during one read.
void BM_ReadJobFile(benchmark::State& state) {
  const std::string& file = JobFile();
  const double floor = SplitSeconds();
  double listBytes = 0, seconds = 0;
  long faults = 0;
  for (auto _ : state) {
    TKFFileReader reader(-1);
    const double before = HeapBytesInUse();
    const long faultsBefore = MinorFaults();
    const double start = CpuSeconds();
    reader.LoadFromFile(file);
    seconds += CpuSeconds() - start;
    faults += MinorFaults() - faultsBefore;
    listBytes = HeapBytesInUse() - before;
    benchmark::DoNotOptimize(reader.Commands.Count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * JobLines);
  state.counters["list_B_per_line"] = listBytes / JobLines;
  state.counters["x_line_split"] = seconds / iterations / floor;
  state.counters["faults"] = static_cast<double>(faults) / iterations;
  state.counters["peak_RSS_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadJobFile)->Unit(benchmark::kMillisecond);

void BM_SplitLinesOnly(benchmark::State& state) {
  const std::string& file = JobFile();
  for (auto _ : state) benchmark::DoNotOptimize(SplitLines(file));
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

int main(int argc, char** argv) {
  // Freed memory stays with the process, so that the reads after the first measure the reader and not
  // the kernel handing in fresh pages (on some virtual machines a page costs tens of microseconds). The
  // faults counter shows which case a run measured; a single cold read is what kf_read_driver times.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
