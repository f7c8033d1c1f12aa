// Reading a job file of a million MoveXY lines, against a loop that only splits the same file into
// lines, with the memory the list takes per line; and preparing the step words of one long move.
// The read is given warm (several reads in one process, after a few that are not counted: the heap
// already holds the memory) and cold (each read in a fresh process, whose every page the kernel
// hands in new, as when the controller takes a job).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

#include "CpuClock.h"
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

double CpuSeconds() { return bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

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

// One read with its processor time, the pages the kernel handed in fresh, and the heap bytes the
// loaded list holds.
struct TReadFigures {
  double Seconds = 0;
  long Faults = 0;
  double ListBytes = 0;
};

TReadFigures ReadOnce(const std::string& file) {
  TKFFileReader reader(-1);
  TReadFigures figures;
  const double before = HeapBytesInUse();
  const long faultsBefore = MinorFaults();
  const double start = CpuSeconds();
  reader.LoadFromFile(file);
  figures.Seconds = CpuSeconds() - start;
  figures.Faults = MinorFaults() - faultsBefore;
  figures.ListBytes = HeapBytesInUse() - before;
  benchmark::DoNotOptimize(reader.Commands.Count());
  return figures;
}

// The same read in a fresh process: this program started again with --cold-read FILE.
TReadFigures ReadInFreshProcess(const std::string& file) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = "/proc/self/exe", option = "--cold-read", input = file;
  char* argv[] = {program.data(), option.data(), input.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("Cannot start the cold read");
  }
  char text[256] = {};
  std::size_t length = 0;
  for (ssize_t n; length + 1 < sizeof text && (n = read(out[0], text + length, sizeof text - 1 - length)) > 0;)
    length += static_cast<std::size_t>(n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  TReadFigures figures;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text, "%lf %ld %lf", &figures.Seconds, &figures.Faults, &figures.ListBytes) != 3)
    throw std::runtime_error("The cold read failed");
  return figures;
}

// Counters: list_B_per_line, the heap bytes the loaded list holds per line (all lines but the first are
// MoveXY); x_line_split, the read's processor time as a multiple of the plain split's; faults, the pages the
// kernel had to hand in fresh during one read.
void ReportReads(benchmark::State& state, const TReadFigures& sum) {
  const double iterations = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * JobLines);
  state.counters["list_B_per_line"] = sum.ListBytes / iterations / JobLines;
  state.counters["x_line_split"] = sum.Seconds / iterations / SplitSeconds();
  state.counters["faults"] = static_cast<double>(sum.Faults) / iterations;
  state.counters["peak_RSS_MB"] = PeakMegabytes();
}

// Times one read per iteration and reports the figures of all of them.
template <class Read>
void MeasureReads(benchmark::State& state, Read read) {
  TReadFigures sum;
  for (auto _ : state) {
    const TReadFigures figures = read();
    sum.Seconds += figures.Seconds;
    sum.Faults += figures.Faults;
    sum.ListBytes += figures.ListBytes;
    state.SetIterationTime(figures.Seconds);
  }
  ReportReads(state, sum);
}

void BM_ReadJobFileWarm(benchmark::State& state) {
  const std::string& file = JobFile();
  SplitSeconds();
  // The heap settles on its memory within a few reads, outside the measurement.
  for (int i = 0; i < 3; ++i) ReadOnce(file);
  MeasureReads(state, [&file] { return ReadOnce(file); });
}
BENCHMARK(BM_ReadJobFileWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ReadJobFileCold(benchmark::State& state) {
  const std::string& file = JobFile();
  SplitSeconds();
  MeasureReads(state, [&file] { return ReadInFreshProcess(file); });
}
BENCHMARK(BM_ReadJobFileCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
  if (argc == 3 && std::string(argv[1]) == "--cold-read") {
    const TReadFigures read = ReadOnce(argv[2]);
    std::printf("%.9f %ld %.0f\n", read.Seconds, read.Faults, read.ListBytes);
    return 0;
  }
  // Freed memory stays with the process, so that the warm reads measure the reader and not the kernel
  // handing in fresh pages (on some virtual machines a page costs tens of microseconds); the cold
  // reads measure both.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
