// The command list of a document window over one polyline of 10^5 vertices: filling the list when the
// polyline enters edit mode, and scrolling it page by page (each page painted). A page must take a
// small fraction of a frame for the list to scroll smoothly, whatever the list's length.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include <cstdlib>

#include "editor/model/PolyLines.h"
#include "editor/ui/TCommandListPanel.h"

using namespace strovex;

namespace {

// A document window's list and document, without the drawing surface.
struct TListFixture {
  explicit TListFixture(int vertices) : doc(settings) {
    settings.cUsePower = false;
    doc.CommandListBox = &panel.Lines();
    doc.SetPageHeight(1000);
    panel.SetDocument(&doc);
    panel.resize(260, 800);
    line = doc.AppendPolyLine();
    for (int i = 0; i < vertices; ++i) line->AppendVertex(i % 900, 10 + (i / 900) % 900);
    line->RecalcBounds();
    doc.Selects.Add(line);
  }
  TEditorSettings settings;
  TCommandListPanel panel;
  TPolyLines doc;
  TGrPolyLine* line = nullptr;
};

void BM_FillListOnEditMode(benchmark::State& state) {
  TListFixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fixture.doc.SetEditMode(true);
    benchmark::DoNotOptimize(fixture.panel.List()->model()->rowCount());
    fixture.doc.SetEditMode(false);
    fixture.doc.Selects.Add(fixture.line);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScrollOnePage(benchmark::State& state) {
  TListFixture fixture(static_cast<int>(state.range(0)));
  fixture.doc.SetEditMode(true);
  fixture.panel.show();
  QApplication::processEvents();
  QListView* list = fixture.panel.List();
  QScrollBar* bar = list->verticalScrollBar();
  QPixmap page(list->viewport()->size());
  int value = 0;
  for (auto _ : state) {
    value += bar->pageStep();
    if (value > bar->maximum()) value = 0;
    bar->setValue(value);
    list->viewport()->render(&page);
  }
  state.counters["rows"] = static_cast<double>(list->model()->rowCount());
}

}  // namespace

BENCHMARK(BM_FillListOnEditMode)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
