// Opening a plotter file of 10^6 vertices (10^4 polylines of 100) in the editor, on the offscreen
// platform: BM_OpenAndShow times the frame's OpenVectorFile until the new window has painted the
// drawing, and, alternately with it, the reader alone reading the same file into a document without a
// window (LoadPlotFile, ParseStatements, BuildDrawing). Counters: read_ms, open_show_ms and their
// ratio, on this thread's processor time. Target: ratio below 2.
//
// BM_ManySmallObjects opens a drawing of 10^6 polylines of two vertices each in the window and selects
// them all. B_per_object is the process's peak resident bytes per object (target: at most 600).
// Where an object's heap bytes go: document_B (the object and its vertices, read without a window),
// view_B (its control on the drawing surface and its entry in the spatial index) and selection_B.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "EditorFrameBench.h"
#include "PlotFileText.h"
#include "editor/model/PolyLines.h"

using namespace strovex;

namespace {

double PeakBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Bytes the heap has handed out and not yet taken back, mapped blocks included.
double HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_OpenAndShow(benchmark::State& state) {
  const long vertices = state.range(0);
  const std::string file = "/tmp/bench_editor_open_" + std::to_string(vertices) + ".plt";
  std::ofstream(file, std::ios::binary) << bench::PlotFileTextInLines(vertices, 100);

  bench::TShownFrame frame;
  viewer::TMainForm& form = frame.form;

  double readSeconds = 0, showSeconds = 0;
  int objects = 0, renders = 0;
  // Both are timed up to the drawing read or shown; freeing them is not.
  const auto readAlone = [&] {
    const double start = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto reader = bench::ReadAlone(frame, file);
    readSeconds += bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    objects = reader->Document->Count();
  };
  const auto openAndShow = [&] {
    const double start = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    TmdiVectorWnd* window = bench::OpenAndShow(form, file);
    const double shown = bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    showSeconds += shown;
    renders = window->View()->CacheRenders();
    bench::CloseAndFree(form, window);
    return shown;
  };
  bench::AlternateReadAndOpen(state, readAlone, openAndShow);
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = readSeconds * 1e3 / n;
  state.counters["open_show_ms"] = showSeconds * 1e3 / n;
  state.counters["ratio"] = showSeconds / readSeconds;
  state.counters["objects"] = objects;
  state.counters["drawing_renders"] = renders;
  std::remove(file.c_str());
}

void BM_ManySmallObjects(benchmark::State& state) {
  const long objects = state.range(0);
  const std::string file = "/tmp/bench_editor_open_small_" + std::to_string(objects) + ".plt";
  std::ofstream(file, std::ios::binary) << bench::PlotFileTextInLines(2 * objects, 2);

  bench::TShownFrame frame;
  viewer::TMainForm& form = frame.form;

  double peak = 0, windowBytes = 0, selectionBytes = 0, documentBytes = 0;
  int count = 0;
  for (auto _ : state) {
    const double before = HeapBytesInUse();
    TmdiVectorWnd* window = bench::OpenAndShow(form, file);
    const double opened = HeapBytesInUse();
    window->View()->SelectAll();
    window->View()->FlushUpdates();
    window->View()->viewport()->repaint();
    selectionBytes = HeapBytesInUse() - opened;
    windowBytes = opened - before;
    peak = PeakBytes();
    count = window->View()->Document()->Count();
    bench::CloseAndFree(form, window);

    // The same drawing without a window: the document's share of the window's bytes.
    const double alone = HeapBytesInUse();
    const auto reader = bench::ReadAlone(frame, file);
    documentBytes = HeapBytesInUse() - alone;
  }
  const double n = count > 0 ? count : 1;
  state.counters["objects"] = count;
  state.counters["B_per_object"] = peak / n;
  state.counters["document_B"] = documentBytes / n;
  state.counters["view_B"] = (windowBytes - documentBytes) / n;
  state.counters["selection_B"] = selectionBytes / n;
  std::remove(file.c_str());
}

}  // namespace

// First, so that the process's peak is its own.
BENCHMARK(BM_ManySmallObjects)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAndShow)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
