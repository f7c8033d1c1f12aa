// Opening a G-code program through the G-code plug-in in the editor's window, on the offscreen platform,
// against the reader alone on the same program.
// - The open: the frame's OpenVectorFile, as File > Open calls it, with the plug-in's preview and its
//   "Tools" dialog answered with Continue (the frame has one tool, so every program tool takes it),
//   until the window has painted the drawing.
// - The reader alone: what gcode2items does, the plug-in's reading and second pass without windows
//   (TGCodeImport::Load and GetPolylines), and its items freed.
// The program: N full circles of radius 1 mm in one run (CirclesGCodeProgram); 100,000 of them are the
// 500 KB program of 36,000,002 points.
// Two iterations, the order of the two alternating; the memory both will use is touched once before.
// Counters: read_s and open_s, the process's processor time of each, and ratio, the open's over the
// reader's (target: at most 2); paint_s, the part of open_s spent in painting the drawing once the open
// returned, and ratio_unpainted, the ratio without it; read_peak_MB and open_peak_MB, the peak of the
// resident memory above what the process held before each; document_MB, what the open left in use
// (the drawing and its window); peak_pct, open_peak_MB against document_MB (target: at most 115);
// stall_ms, the longest time the editor handled no event during the open (target: about 500 at most),
// and stall_unpainted_ms, the same up to the painting.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "DialogOperator.h"
#include "EditorFrameBench.h"
#include "GCodeSample.h"
#include "ProcessMemory.h"
#include "editor/model/PolyLines.h"
#include "platform/FreeMemory.h"
#include "platform/MemoryPages.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/gcode/GCodeImport.h"

using namespace strovex;

namespace {

// Fresh memory costs far more the first time a virtual machine hands it to a process than when it
// comes back: before anything is timed, as much memory as the open will use is touched and freed once,
// so that neither side pays that first time for the other.
void WarmUpMemory(std::size_t bytes) { AllocatePageBuffer(bytes); }

void BM_OpenGCodeProgram(benchmark::State& state) {
  const auto circles = static_cast<std::size_t>(state.range(0));
  const std::string file = "/tmp/bench_gcode_open_" + std::to_string(circles) + ".tap";
  std::ofstream(file, std::ios::binary) << bench::CirclesGCodeProgram(circles);

  bench::TShownFrame frame(STROVEX_BENCH_PROGRAM_FOLDER);
  if (!frame.form.PlugIns().FindPlugInForFile(file)) {
    state.SkipWithError("the G-code plug-in was not found");
    return;
  }
  // 360 points a circle; the document takes 32 bytes a vertex, the plug-in 24 a point.
  WarmUpMemory(circles * 360 * 64);

  bench::TOperator operatorAnswers;
  double readSeconds = 0, openSeconds = 0, paintSeconds = 0, readPeak = 0, openPeak = 0, document = 0, stall = 0,
         stallOpen = 0;
  std::size_t vertices = 0;
  const auto readAlone = [&] {
    const double before = bench::StartPeak();
    const double start = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    TGCodeImport import;
    if (!import.Load(file, 100)) state.SkipWithError("the program could not be read");
    PlugInItem* items = nullptr;
    uint32_t count = 0;
    import.GetPolylines(&items, &count, import.UnitPreset().Factor);
    FreePlugInItems(&items, count);
    readSeconds += bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    readPeak = std::max(readPeak, bench::StatusMB("VmHWM") - before);
  };
  const auto openAndShow = [&] {
    const double before = bench::StartPeak();
    const double start = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    operatorAnswers.Start();
    TmdiVectorWnd* window = frame.form.OpenVectorFile(file);
    if (!window) {
      operatorAnswers.Stop();
      state.SkipWithError("the program was not opened");
      return 0.0;
    }
    const double painting = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    stallOpen = std::max(stallOpen, operatorAnswers.Longest());
    // The drawing is drawn slice by slice from the event loop, as in the editor.
    QApplication::processEvents();
    window->View()->FlushUpdates();
    window->View()->viewport()->repaint();
    while (window->View()->DrawingPending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window->View()->viewport()->repaint();
    const double end = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    stall = std::max(stall, operatorAnswers.Stop());
    openSeconds += end - start;
    paintSeconds += end - painting;
    openPeak = std::max(openPeak, bench::StatusMB("VmHWM") - before);
    ReturnFreedMemory();
    document = bench::StatusMB("VmRSS") - before;
    vertices = 0;
    const TPolyLines& drawing = window->Document();
    for (int i = 0; i < drawing.Count(); ++i)
      if (const auto* line = dynamic_cast<const TGrPolyLine*>(drawing.Objects(i)))
        vertices += static_cast<std::size_t>(line->VertexCount());
    bench::CloseAndFree(frame.form, window);
    return end - start;
  };
  bench::AlternateReadAndOpen(state, readAlone, openAndShow);
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_s"] = readSeconds / n;
  state.counters["open_s"] = openSeconds / n;
  state.counters["ratio"] = openSeconds / readSeconds;
  state.counters["paint_s"] = paintSeconds / n;
  state.counters["ratio_unpainted"] = (openSeconds - paintSeconds) / readSeconds;
  state.counters["read_peak_MB"] = readPeak;
  state.counters["open_peak_MB"] = openPeak;
  state.counters["document_MB"] = document;
  state.counters["peak_pct"] = openPeak / document * 100;
  state.counters["stall_ms"] = stall;
  state.counters["stall_unpainted_ms"] = stallOpen;
  state.counters["vertices"] = static_cast<double>(vertices);
  std::remove(file.c_str());
}

}  // namespace

BENCHMARK(BM_OpenGCodeProgram)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

BENCHMARK_MAIN();
