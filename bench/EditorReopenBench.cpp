// The editor's memory after its drawings are closed, on the offscreen platform: the frame opens the same
// plotter file (10^6 vertices in 10^4 polylines, then 10^3 vertices) 20 times, each time showing it and
// closing its window. Counters, the process's resident memory in MB: rss_start_MB before the first
// open, rss_open_MB with the first drawing shown, rss_first_close_MB after the first window closed,
// rss_last_close_MB after the last one, and growth_pct, the last close against the first. Targets: the
// first close gives the drawing's memory back (rss_first_close_MB near rss_start_MB), growth_pct at
// most 10.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "EditorFrameBench.h"
#include "PlotFileText.h"

using namespace strovex;

namespace {

// The process's resident memory in MB (/proc/self/statm: pages).
double ResidentMB() {
  long size = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_OpenAndCloseTwentyTimes(benchmark::State& state) {
  const long vertices = state.range(0);
  const std::string file = "/tmp/bench_editor_reopen_" + std::to_string(getpid()) + ".plt";
  std::ofstream(file, std::ios::binary) << bench::PlotFileTextInLines(vertices, 100);

  bench::TShownFrame frame;
  viewer::TMainForm& form = frame.form;

  double start = 0, open = 0, firstClose = 0, lastClose = 0;
  for (auto _ : state) {
    start = ResidentMB();
    for (int i = 0; i < 20; ++i) {
      TmdiVectorWnd* window = bench::OpenAndShow(form, file);
      if (i == 0) open = ResidentMB();
      window->parentWidget()->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      form.Disposals().Finish();
      QApplication::processEvents();
      lastClose = ResidentMB();
      if (i == 0) firstClose = lastClose;
    }
  }
  state.counters["rss_start_MB"] = start;
  state.counters["rss_open_MB"] = open;
  state.counters["rss_first_close_MB"] = firstClose;
  state.counters["rss_last_close_MB"] = lastClose;
  state.counters["growth_pct"] = (lastClose - firstClose) / firstClose * 100;
  std::remove(file.c_str());
}

}  // namespace

BENCHMARK(BM_OpenAndCloseTwentyTimes)->Arg(1000000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
