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

#include "PlotFileText.h"
#include "editor/io/ToolTable.h"
#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "editor/view/VectorsView.h"

using namespace strovex;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_editor_reopen";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The process's resident memory in MB (/proc/self/statm: pages).
double ResidentMB() {
  long size = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

ToolRecord PenOneTool() {
  ToolRecord tool;
  tool.ToolNumber = 1;
  tool.PenNumber = 1;
  tool.SetName("Mill");
  tool.ToolDiameter = 0.2;
  tool.ToolDepth = 1;
  tool.ZToolOffset = 1;
  return tool;
}

void BM_OpenAndCloseTwentyTimes(benchmark::State& state) {
  App();
  const long vertices = state.range(0);
  const std::string file = "/tmp/bench_editor_reopen_" + std::to_string(getpid()) + ".plt";
  std::ofstream(file, std::ios::binary) << bench::PlotFileTextInLines(vertices, 100);

  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  viewer::TMainForm form({config, clipboard, "/nonexistent/"});
  form.Tools().Table().Records = {PenOneTool()};
  form.resize(1280, 960);
  form.show();
  QApplication::processEvents();

  double start = 0, open = 0, firstClose = 0, lastClose = 0;
  for (auto _ : state) {
    start = ResidentMB();
    for (int i = 0; i < 20; ++i) {
      TmdiVectorWnd* window = form.OpenVectorFile(file);
      QApplication::processEvents();
      window->View()->FlushUpdates();
      window->View()->viewport()->repaint();
      if (i == 0) open = ResidentMB();
      window->parentWidget()->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
