// The editor's event loop while a closed drawing's memory goes back to the system, on the offscreen
// platform: the frame has a small drawing open beside a large one; the large one's window is closed
// (Ctrl+F4), and at once the operator zooms and hovers in the small one until the closed drawing is
// freed and its memory given back. The large drawing is a plotter file of --objects polylines of two
// points (10^6 by default, make_plot_file's "lines"); the small one 20,000 of them.
// Counters:
//   wait_ms      the longest time the event loop handled no event (a 5 ms timer's longest gap; the goal
//                is at most 200);
//   return_s     from the close until the memory is back (the disposals no longer pending);
//   drawing_MB   the resident memory the large drawing held;
//   kept_MB      the resident memory after its memory went back, above what the process held before
//                it was opened;
//   zooms, moves the zoom box choices and mouse moves the small window handled meanwhile.
// Never run as a test: bench/bench_memory_return [--objects N]
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "DialogOperator.h"
#include "EditorFrameBench.h"
#include "PlotFileText.h"
#include "ProcessMemory.h"
#include "TabularMain.h"

using namespace strovex;

namespace {

long Objects = 1000000;

std::string WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

void SendMove(QWidget* viewport, QPoint at) {
  QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

void BM_CloseThenWork(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "strovex_bench_memory_return";
  std::filesystem::create_directories(folder);
  const std::string small = WriteFile(folder / "small.plt", bench::PlotFileTextInLines(40000, 2));
  const std::string large = WriteFile(folder / "large.plt", bench::PlotFileTextInLines(2 * Objects, 2));
  bench::TShownFrame frame;
  viewer::TMainForm& form = frame.form;
  bench::TOperator timer;
  TmdiVectorWnd* work = bench::OpenAndShow(form, small);
  double waitMs = 0, returnSeconds = 0, drawingMB = 0, keptMB = 0;
  int zooms = 0, moves = 0;
  for (auto _ : state) {
    const double before = bench::StartPeak();
    TmdiVectorWnd* closed = bench::OpenAndShow(form, large);
    drawingMB = bench::StatusMB("VmRSS") - before;
    QWidget* viewport = work->View()->viewport();
    QComboBox* box = work->findChild<QComboBox*>("cbScale");
    // Every 10 ms a mouse move across the small drawing, every 20 ms the zoom box's next item.
    QTimer actor;
    actor.setInterval(10);
    int ticks = 0;
    QObject::connect(&actor, &QTimer::timeout, [&] {
      ++ticks;
      SendMove(viewport, QPoint(10 + (ticks * 7) % std::max(1, viewport->width() - 20), viewport->height() / 2));
      ++moves;
      if (ticks % 2 == 0) {
        box->setCurrentIndex(ticks / 2 % 4);
        emit box->activated(box->currentIndex());
        ++zooms;
      }
    });
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!form.Disposals().Pending()) loop.quit();
    });
    QTimer::singleShot(0, [&] {
      timer.Start();
      clock.start();
      delete closed->parentWidget();
      actor.start();
      poll.start();
    });
    loop.exec();
    returnSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    waitMs = timer.Stop();
    state.SetIterationTime(returnSeconds);
    keptMB = bench::StatusMB("VmRSS") - before;
  }
  state.counters["wait_ms"] = waitMs;
  state.counters["return_s"] = returnSeconds;
  state.counters["drawing_MB"] = drawingMB;
  state.counters["kept_MB"] = keptMB;
  state.counters["zooms"] = zooms;
  state.counters["moves"] = moves;
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--objects") == 0) {
      Objects = std::strtol(argv[i + 1], nullptr, 10);
      for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  benchmark::RegisterBenchmark("close_then_work", BM_CloseThenWork)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  return strovex::bench::RunTabularBenchmarks(argc, argv);
}
