// The editor's drawing surface with large drawings, on the offscreen platform:
// - BM_PaintDrawing: a drawing of 10^6 vertices (10^4 polylines of 100) at fit zoom, drawn by the
//   surface (every object re-drawn into its cached picture, then shown) and, alternately, by bare
//   QPainter::drawPolyline calls with the same points and pen. Target: ratio within 1.5.
// - BM_CrossHairMove: a cursor move over that drawing, repainted; the drawing is not re-drawn.
//   Target: a fraction of a whole repaint of at most 0.05.
// - BM_HitTest: the control under a random point among n objects at one object per 500 pixels
//   (zoom 1): microseconds, nearly flat in n.
// - BM_SelectAllAndClear, BM_HandlesToFront: linear in the number of objects (vertices).
// - BM_PaintCircles: the G-code program of 100,000 full circles over one another ("G2I1", 36,000,002
//   points), read by the G-code plug-in's reader, taken in by the editor's plug-in host (polylines of
//   10,000 vertices) with the work space laid around it, drawn at fit zoom with the line skeleton on.
//   Counters: import_s, the reader's processor time for the program (what gcode2items measures),
//   share, the drawing's time over it (target: at most 0.25), and longest_turn_ms, the longest time
//   the event loop waited for its next turn while the editor drew it slice by slice (target: well
//   below 500).
// - BM_HoverCircles: that drawing at 3000 % in the arrow mode. The pointer rests on it for a second
//   while the event loop runs (resting_longest_turn_ms: the longest time between two turns of the loop,
//   while the objects under the pointer prepare their hit tests), then it is swept twice across the
//   drawing (through the stroke into the circle, and down through its top; a point every 10 pixels) by
//   mouse moves sent to the surface, and the control under each point is asked for as a click asks.
//   Counters, in processor time: longest_move_ms and mean_move_ms, of the mouse moves;
//   first_sweep_longest_hit_ms, the longest hit test of the first sweep; longest_hit_ms and
//   mean_hit_ms, of the second sweep's (target for all: well below 200); boxes_MB, the memory of the
//   polylines' boxes then.
// - BM_PathBoxes: the boxes of one polyline of 8 M vertices made afresh (PathBoxes.h): ns_per_vertex,
//   and boxes_MB against vertices_MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "CpuClock.h"
#include "GCodeSample.h"
#include "OffscreenApp.h"
#include "editor/io/PlugInList.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/ui/TWorkSpaceValues.h"
#include "editor/view/EditFrame.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/gcode/GCodeImport.h"

using namespace strovex;

namespace {

constexpr int ViewWidth = 1200, ViewHeight = 900;

// A surface showing a document; the settings are the editor's defaults without the cross-hair.
struct TSurface {
  TEditorSettings settings;
  std::unique_ptr<TVectorsView> view;
  std::unique_ptr<TPolyLines> document;

  TSurface(int pageWidth, int pageHeight) {
    bench::OffscreenApp();
    settings.ShowCrossHairs = false;
    view = std::make_unique<TVectorsView>(settings);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(ViewWidth, ViewHeight);
    view->show();
    document = std::make_unique<TPolyLines>(settings, view.get());
    document->SetPageWidth(pageWidth);
    document->SetPageHeight(pageHeight);
  }
  ~TSurface() {
    document.reset();
    view.reset();
  }
};

// Polylines of random walks over the page, built inside one update as a reader does.
void FillRandomWalks(TPolyLines& document, int polylines, int vertices, double step, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(0, document.PageWidth), y(0, document.PageHeight), turn(-step, step);
  TDocumentUpdate update(document);
  for (int p = 0; p < polylines; ++p) {
    TGrPolyLine* line = document.AppendPolyLine();
    double px = x(random), py = y(random);
    for (int v = 0; v < vertices; ++v) {
      line->AppendVertex(px, py);
      px = std::clamp(px + turn(random), 0.0, double(document.PageWidth));
      py = std::clamp(py + turn(random), 0.0, double(document.PageHeight));
    }
    line->Color = 0x008000;
    line->RecalcBounds();
  }
}

// The million-vertex drawing at fit zoom, shared by the painting benchmarks.
TSurface& MillionVertices() {
  static TSurface* surface = [] {
    auto* s = new TSurface(8000, 6000);
    FillRandomWalks(*s->document, 10000, 100, 60, 1);
    s->view->SetGridVisible(false);
    s->view->ZoomToFit(true);
    return s;
  }();
  return *surface;
}

QImage Canvas() {
  QImage image(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// Processor time of this thread, so that the ratios hold on a busy machine.
double ThreadSeconds() { return bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// The same points and pen as the surface draws, with one drawPolyline call per polyline.
struct TBarePolylines {
  std::vector<std::vector<QPoint>> Polylines;
  QPen Pen;

  explicit TBarePolylines(const TPolyLines& document) {
    const double zoom = document.Zoom;
    for (int i = 0; i < document.Count(); ++i) {
      const auto& line = static_cast<const TGrPolyLine&>(*document.Objects(i));
      std::vector<QPoint> points;
      for (int v = 0; v < line.VertexCount(); ++v) points.push_back(PixelOf(line.Vertex(v)->X, line.Vertex(v)->Y, zoom, QPoint()));
      Polylines.push_back(std::move(points));
    }
    Pen = WinPen(0x008000, StrokeWidth(*document.Objects(0), false));
  }
  void Paint(QImage& image) const {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Pen);
    for (const auto& points : Polylines) painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
};

// Each iteration paints the drawing both ways, the surface's time is the benchmark's; the counter
// "ratio" is the surface's total time over the bare calls' total time.
void BM_PaintDrawing(benchmark::State& state) {
  TSurface& s = MillionVertices();
  const TBarePolylines bare(*s.document);
  QImage image = Canvas();
  double bareSeconds = 0, surfaceSeconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bare.Paint(image);
    const double middle = ThreadSeconds();
    s.view->RepaintView();
    s.view->FinishDrawing();
    s.view->viewport()->render(&image);
    const double end = ThreadSeconds();
    bareSeconds += middle - start;
    surfaceSeconds += end - middle;
    state.SetIterationTime(end - middle);
  }
  state.counters["bare_ms"] = bareSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = surfaceSeconds / bareSeconds;
  state.counters["zoom"] = s.document->Zoom;
  state.counters["stroke_px"] = StrokeWidth(*s.document->Objects(0), false);
}

// A cursor move, repainted; "fraction" is its time over a whole repaint of the drawing, measured
// alternately with it.
void BM_CrossHairMove(benchmark::State& state) {
  TSurface& s = MillionVertices();
  s.settings.ShowCrossHairs = true;
  QImage image = Canvas();
  double moveSeconds = 0, fullSeconds = 0;
  int renders = 0, x = 100, y = 100;
  for (auto _ : state) {
    state.PauseTiming();
    double start = ThreadSeconds();
    s.view->RepaintView();
    s.view->FinishDrawing();
    s.view->viewport()->render(&image);
    fullSeconds += ThreadSeconds() - start;
    renders = s.view->CacheRenders();
    state.ResumeTiming();
    start = ThreadSeconds();
    const QPoint from(x, y);
    x = 100 + (x + 7) % 900;
    y = 100 + (y + 5) % 600;
    s.view->TrackCursor(QPoint(x, y));
    // What the cross-hair invalidated: the old and the new lines, 2 pixels thick.
    QRegion strips;
    for (int column : {from.x(), x}) strips += QRect(column - 1, 0, 2, ViewHeight);
    for (int row : {from.y(), y}) strips += QRect(0, row - 1, ViewWidth, 2);
    strips &= QRect(0, 0, ViewWidth, ViewHeight);
    s.view->viewport()->render(&image, strips.boundingRect().topLeft(), strips);
    const double seconds = ThreadSeconds() - start;
    moveSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["fraction"] = moveSeconds / fullSeconds;
  state.counters["drawing_redrawn"] = s.view->CacheRenders() - renders;
  s.settings.ShowCrossHairs = false;
}

void BM_HitTest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::sqrt(n * 500.0));
  TSurface s(side, side);
  FillRandomWalks(*s.document, n, 5, 8, 2);
  s.view->FlushUpdates();
  std::mt19937 random(3);
  std::uniform_int_distribution<int> coordinate(0, side - 1);
  std::vector<QPoint> probes;
  for (int i = 0; i < 4096; ++i) probes.emplace_back(coordinate(random), coordinate(random));
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += s.view->ControlAt(probes[i++ & 4095]) != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_SelectAllAndClear(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TSurface s(20000, 20000);
  FillRandomWalks(*s.document, n, 3, 20, 4);
  for (auto _ : state) {
    s.view->SelectAll();
    s.view->FlushUpdates();
    s.view->Selects().Clear(false);
    s.view->FlushUpdates();
  }
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HandlesToFront(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TSurface s(20000, 20000);
  FillRandomWalks(*s.document, 1, n, 20, 5);
  s.document->Selects.Add(s.document->Objects(0));
  s.document->SetEditMode(true);
  for (auto _ : state) s.view->Edits().BringHandlesToFront();
  state.counters["ns_per_handle"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The G-code reader behind the plug-in interface, without its preview and "Tools" dialog, so that the
// editor's own plug-in host takes the program in.
TGCodeImport* ReaderPlugIn = nullptr;
int32_t ReaderLoadFile(const char* name, int32_t percent) { return ReaderPlugIn->Load(name, percent) ? 1 : 0; }
void ReaderSetTools(const uint8_t* block, int32_t count) { ReaderPlugIn->SetTools(block, count); }
void ReaderGetPolylines(PlugInItem** items, uint32_t* count) {
  ReaderPlugIn->GetPolylines(items, count, ReaderPlugIn->UnitPreset().Factor);
}
void ReaderFreeMemory(PlugInItem** items, uint32_t count) { FreePlugInItems(items, count); }
void ReaderReleaseItems(PlugInItem** items, uint32_t count) { ReleasePlugInItems(items, count); }

// Runs start(), then the event loop as long as busy(milliseconds since the start) holds; returns the
// longest time between two of the loop's turns in milliseconds.
template <class Start, class Busy>
double LongestTurn(Start&& start, Busy&& busy) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  ticker.start(0);
  start();
  last = clock.elapsed();
  while (busy(clock.elapsed())) QApplication::processEvents();
  return static_cast<double>(longest);
}

// The circles drawing at fit zoom, and the reader's own time for its program.
struct TCircles {
  TSurface surface{1000, 1000};
  double importSeconds = 0;
};

TCircles& Circles() {
  static TCircles* circles = [] {
    const std::string file = "/tmp/bench_editor_view_circles.tap";
    std::ofstream(file, std::ios::binary) << bench::CirclesGCodeProgram(100000);
    auto* c = new TCircles;
    {
      TGCodeImport reader;
      const double start = ThreadSeconds();
      reader.Load(file, 100);
      PlugInItem* items = nullptr;
      uint32_t count = 0;
      reader.GetPolylines(&items, &count, reader.UnitPreset().Factor);
      c->importSeconds = ThreadSeconds() - start;
      FreePlugInItems(&items, count);
    }
    TGCodeImport reader;
    ReaderPlugIn = &reader;
    TPlugIn plugIn;
    plugIn.LoadFile = ReaderLoadFile;
    plugIn.SetTools = ReaderSetTools;
    plugIn.GetPolylines = ReaderGetPolylines;
    plugIn.FreeMemory = ReaderFreeMemory;
    plugIn.ReleaseItems = ReaderReleaseItems;
    TToolTable tools;
    ToolRecord mill;
    mill.ToolNumber = 1;
    mill.PenNumber = 1;
    mill.ToolDiameter = 0.2;
    mill.ToolColor = 0x008000;
    tools.Records = {mill};
    TPolyLines& document = *c->surface.document;
    ImportWithPlugIn(plugIn, document, tools, file);
    ReaderPlugIn = nullptr;
    FitWorkSpace(document);
    c->surface.view->SetGridVisible(false);
    c->surface.view->SetLineSkeleton(true);
    c->surface.view->ZoomToFit(true);
    return c;
  }();
  return *circles;
}

void BM_PaintCircles(benchmark::State& state) {
  TCircles& c = Circles();
  QImage image = Canvas();
  double seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    c.surface.view->RepaintView();
    c.surface.view->FinishDrawing();
    c.surface.view->viewport()->render(&image);
    const double end = ThreadSeconds();
    seconds += end - start;
    state.SetIterationTime(end - start);
  }
  // Once more as the editor draws it, slice by slice from the event loop: the longest time between
  // two turns of the loop, while the drawing went on.
  state.counters["longest_turn_ms"] =
      LongestTurn([&] { c.surface.view->RepaintView(); }, [&](qint64) { return c.surface.view->DrawingPending(); });
  state.counters["import_s"] = c.importSeconds;
  state.counters["share"] = seconds / static_cast<double>(state.iterations()) / c.importSeconds;
  state.counters["zoom"] = c.surface.document->Zoom;
  state.counters["stroke_px"] = StrokeWidth(*c.surface.document->Objects(0), false);
  state.counters["objects"] = c.surface.document->Count();
  state.counters["calls_made"] = static_cast<double>(c.surface.view->DrawingPainter().CallsMade());
  state.counters["calls_skipped"] = static_cast<double>(c.surface.view->DrawingPainter().CallsSkipped());
}

// The points of the two sweeps at 3000 %, in pixels of the viewport scrolled to each, one every `step`
// pixels: across the circles' left side at the height of their centre, and down through their top.
struct TSweep {
  QPoint Scroll;
  std::vector<QPoint> Points;
};

std::vector<TSweep> CircleSweeps(const TGrObj& circle, int step) {
  const int centreX = circle.Left + circle.Width / 2, centreY = circle.Top + circle.Height / 2;
  const int radius = circle.Width / 2 - circle.Margin;
  TSweep across{{centreX - radius - ViewWidth / 2, centreY - ViewHeight / 2}, {}};
  for (int x = 0; x < ViewWidth; x += step) across.Points.emplace_back(x, ViewHeight / 2);
  TSweep down{{centreX - ViewWidth / 2, centreY - radius - ViewHeight / 2}, {}};
  for (int y = 0; y < ViewHeight; y += step) down.Points.emplace_back(ViewWidth / 2, y);
  return {across, down};
}

void BM_HoverCircles(benchmark::State& state) {
  TCircles& c = Circles();
  TVectorsView& view = *c.surface.view;
  view.Host().SetWindowZoom(view, 30);
  view.SetMouseMode(TVectorsView::mmArrow);
  const TPolyLines& document = *c.surface.document;
  const std::vector<TSweep> sweeps = CircleSweeps(*document.Objects(0), static_cast<int>(state.range(0)));
  // The pointer rests over the drawing for a second, as the editor's event loop runs: the objects under
  // it prepare their hit tests meanwhile. The longest time between two turns of the loop.
  view.SetScrollPosition(Qt::Horizontal, sweeps[0].Scroll.x());
  view.SetScrollPosition(Qt::Vertical, sweeps[0].Scroll.y());
  const QPoint rest = sweeps[0].Points[sweeps[0].Points.size() * 3 / 4];
  QMouseEvent resting(QEvent::MouseMove, rest, view.viewport()->mapToGlobal(rest), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  const double restingTurn =
      LongestTurn([&] { QApplication::sendEvent(view.viewport(), &resting); }, [](qint64 elapsed) { return elapsed < 1000; });

  double longestMove = 0, moves = 0, firstLongestHit = 0, longestHit = 0, hits = 0;
  int count = 0, found = 0;
  bool first = true;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (const TSweep& sweep : sweeps) {
      view.SetScrollPosition(Qt::Horizontal, sweep.Scroll.x());
      view.SetScrollPosition(Qt::Vertical, sweep.Scroll.y());
      for (const QPoint point : sweep.Points) {
        double before = ThreadSeconds();
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        double seconds = ThreadSeconds() - before;
        longestMove = std::max(longestMove, seconds);
        moves += seconds;
        before = ThreadSeconds();
        const bool hit = view.ControlAt(view.SurfacePoint(point)) != nullptr;
        seconds = ThreadSeconds() - before;
        if (first) {
          firstLongestHit = std::max(firstLongestHit, seconds);
          continue;
        }
        found += hit;
        longestHit = std::max(longestHit, seconds);
        hits += seconds;
        ++count;
      }
    }
    first = false;
    state.SetIterationTime(ThreadSeconds() - start);
  }
  std::size_t boxes = 0;
  for (int i = 0; i < document.Count(); ++i)
    if (const TPathBoxes* made = static_cast<const TGrPolyLine*>(document.Objects(i))->PathBoxes()) boxes += made->Bytes();
  state.counters["resting_longest_turn_ms"] = restingTurn;
  state.counters["longest_move_ms"] = longestMove * 1e3;
  state.counters["mean_move_ms"] = moves * 1e3 / (2.0 * count);
  state.counters["first_sweep_longest_hit_ms"] = firstLongestHit * 1e3;
  state.counters["longest_hit_ms"] = longestHit * 1e3;
  state.counters["mean_hit_ms"] = hits * 1e3 / count;
  state.counters["hit_share"] = static_cast<double>(found) / count;
  state.counters["boxes_MB"] = static_cast<double>(boxes) / 1e6;
  state.counters["stroke_px"] = StrokeWidth(*document.Objects(0), false);
  view.ZoomToFit(true);
}

// A random walk of unit steps, or (argument 1) a circle of 360 segments gone round over and over, whose
// first lap alone is kept.
void BM_PathBoxes(benchmark::State& state) {
  TEditorSettings settings;
  TPolyLines document(settings);
  TGrPolyLine& line = *document.AppendPolyLine();
  constexpr std::size_t vertices = 8'000'000;
  std::vector<TRealPoint> points(vertices);
  std::mt19937 random(6);
  std::uniform_real_distribution<double> step(-1, 1);
  for (std::size_t i = 1; i < vertices; ++i)
    points[i] = state.range(0) ? TRealPoint{std::cos(i % 360 * M_PI / 180) * 40, std::sin(i % 360 * M_PI / 180) * 40}
                               : TRealPoint{points[i - 1].X + step(random), points[i - 1].Y + step(random)};
  points[0] = state.range(0) ? TRealPoint{40, 0} : TRealPoint{};
  line.AppendVertices(points);
  std::size_t bytes = 0;
  for (auto _ : state) {
    line.ReverseVertices();  // the path changed: its boxes are made again
    bytes = line.PathBoxes()->Bytes();
  }
  state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["boxes_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["vertices_MB"] = static_cast<double>(vertices * sizeof(TGrVertex)) / 1e6;
}

}  // namespace

BENCHMARK(BM_PaintCircles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverCircles)->Arg(10)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDrawing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossHairMove)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAllAndClear)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandlesToFront)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
