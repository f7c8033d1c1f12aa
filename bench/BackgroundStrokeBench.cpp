// A view's stroke thread (TBackgroundStroke) alone, with one polyline of 2,000,000 points: a random walk
// of unit steps in pixels, shifted into a picture of 1600 x 1000 pixels, stroked 25 pixels wide.
//   alone   one stroke, waited for;
//   storm   a new stroke every 100 ms, 12 times, each giving up the one before, then the last waited
//           for, as a storm of scrolls and zooms starts them.
// Time: from the last stroke's start until it is drawn. Counters:
//   threads     the most threads the process had (/proc/self/status, looked at every 10 ms);
//   start_MB    the resident memory before the first stroke, the points made;
//   peak_MB     the peak resident memory from then on;
//   total_s     from the first stroke's start until the last is drawn.
// Never run as a test: bench/bench_background_stroke
#include <benchmark/benchmark.h>

#include <QPen>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProcessMemory.h"
#include "TabularMain.h"
#include "editor/view/BackgroundStroke.h"
#include "editor/view/WinGraphics.h"
#include "platform/FreeMemory.h"

using namespace strovex;

namespace {

constexpr std::size_t WalkPoints = 2000000;
const QSize PictureSize(1600, 1000);
constexpr int PenWidth = 25;
constexpr int StormStrokes = 12;
constexpr auto StormPeriod = std::chrono::milliseconds(100);
constexpr auto LookPeriod = std::chrono::milliseconds(10);

int ThreadCount() { return static_cast<int>(bench::StatusField("Threads")); }

// The walk, shifted so that its box's middle is the picture's middle.
std::shared_ptr<const std::vector<QPoint>> MakeWalk() {
  auto points = std::make_shared<std::vector<QPoint>>(WalkPoints);
  std::mt19937 random(1);
  QPoint at;
  int left = 0, right = 0, top = 0, bottom = 0;
  for (QPoint& p : *points) {
    p = at;
    left = std::min(left, at.x());
    right = std::max(right, at.x());
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.y());
    switch (random() & 3) {
      case 0: at.rx() += 1; break;
      case 1: at.rx() -= 1; break;
      case 2: at.ry() += 1; break;
      default: at.ry() -= 1; break;
    }
  }
  const QPoint shift(PictureSize.width() / 2 - (left + right) / 2, PictureSize.height() / 2 - (top + bottom) / 2);
  for (QPoint& p : *points) p += shift;
  return points;
}

void Strokes(benchmark::State& state, int strokes) {
  const auto points = MakeWalk();
  const QPen pen = WinPen(0x008000, PenWidth);
  using TClock = TBackgroundStroke::TClock;
  double lastSeconds = 0, totalSeconds = 0, startMB = 0;
  int threads = 0;
  bool drawn = false;
  for (auto _ : state) {
    startMB = bench::StartPeak();
    threads = ThreadCount();
    TBackgroundStroke stroke;
    const auto first = TClock::now();
    TClock::time_point last;
    for (int i = 0; i < strokes; ++i) {
      last = TClock::now();
      stroke.Start(PictureSize, QPoint(), QRect(QPoint(), PictureSize), QPoint(i, 0),
                   [points, pen](QPainter& painter, TPieceTarget& target) {
                     StrokeInPieces(painter, pen, points->data(), points->size(), target);
                   });
      if (i + 1 == strokes) break;
      const auto next = last + StormPeriod;
      while (TClock::now() < next) {
        std::this_thread::sleep_for(LookPeriod);
        threads = std::max(threads, ThreadCount());
      }
    }
    while (!stroke.Wait(TClock::now() + LookPeriod)) threads = std::max(threads, ThreadCount());
    const auto end = TClock::now();
    drawn = !stroke.Picture().isNull();
    lastSeconds = std::chrono::duration<double>(end - last).count();
    totalSeconds = std::chrono::duration<double>(end - first).count();
    state.SetIterationTime(lastSeconds);
  }
  if (!drawn) state.SkipWithError("the last stroke was not drawn");
  state.counters["threads"] = threads;
  state.counters["start_MB"] = startMB;
  state.counters["peak_MB"] = bench::StatusMB("VmHWM");
  state.counters["total_s"] = totalSeconds;
}

}  // namespace

int main(int argc, char** argv) {
  MapLargeBlocksAlone();  // as the editor does at its start
  benchmark::RegisterBenchmark("alone", [](benchmark::State& state) { Strokes(state, 1); })
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("storm", [](benchmark::State& state) { Strokes(state, StormStrokes); })
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  return strovex::bench::RunTabularBenchmarks(argc, argv);
}
