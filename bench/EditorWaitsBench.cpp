// The longest wait of the editor's event loop while an operator works with large drawings in the
// editor's frame, on the offscreen platform. Six drawings:
// - walk: one plotter polyline of 8,000,000 vertices, a random walk of unit steps (86 MB);
// - dense: one plotter polyline of 3,000,000 vertices in rows going up and down a square of 1000 x 1002
//   units three times (23 MB), which a 1 mm tool paints over and over;
// - spiral: one plotter polyline of 4,000,000 vertices, an Archimedean spiral whose turns lie 8 units
//   (0.2 mm) apart (40 MB);
// - lines: 10^6 polylines of two points in a plotter file;
// - dxf: a DXF drawing of 10^6 entities (make_dxf_drawing's), through the DXF plug-in;
// - circles: the G-code program of 100,000 full circles (36,000,002 points), through the G-code plug-in.
// The tool table's one tool is 1 mm wide for walk, dense and spiral, 0.2 mm for the others.
// For each, in this order, the steps an operator takes, by the frame's own keys, mouse and zoom box:
//   open           Ctrl+O, the file picked in the Open window, the plug-in's windows answered with
//                  Continue, until the drawing is painted;
//   zoom_area      F5 and a drag around the view's middle, a quarter of its width and height;
//   zoom_box_10    "10" chosen in the zoom box's list;
//   zoom_back_100  "100" chosen there (the page's largest zoom where it allows less);
//   zoom_typed_10  "10" typed into the zoom box, key by key (the "1" zooms to 1 % first);
//   zoom_in        the box's "3000" chosen (the page's largest zoom where it allows less), then the
//                  scroll bars moved so that the page's middle is in the middle of the view;
//   scroll         the scroll bars moved a quarter of a page down and right every 50 ms, 40 times,
//                  without waiting for the picture, then until it is painted;
//   hover          F2, then the mouse swept across the view for 2 s, a move every 10 ms;
//   fit            F7;
//   close          Ctrl+F4, until the window is gone; left_MB is what the process holds then, once the
//                  closed drawing's memory is freed and given back, above what it held before the open.
// Each step is timed from the operator's first key until the drawing is painted as far as the view
// shows it (the window gone, for close). Benchmarks are named drawing/step: a filter runs one drawing
// or one step; a step run without the ones before it first takes those, unmeasured.
// Time: the step's wall time (for open: until the picture is whole). Counters:
//   wait_ms     the longest time the event loop handled no event: the longest gap between the ticks
//               of a 5 ms timer (the goal is at most 200);
//   cpu_s       the process's processor time, all threads;
//   peak_MB     the process's peak resident memory during the step;
//   drawing_MB  the resident memory the open drawing holds (measured after the open);
//   peak_pct    the step's peak above what the process held before the open, against drawing_MB (the
//               goal for the zoom steps is at most 115);
//   zoom_pct    the window's zoom after the step;
//   hover: moves (the mouse moves handled) and behind_ms (how long after the sweep's end its last move
//   was handled).
// Never run as a test: bench/bench_editor_waits [--benchmark_filter=circles/]
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogOperator.h"
#include "DxfDrawingText.h"
#include "EditorFrameBench.h"
#include "GCodeSample.h"
#include "PlotFileText.h"
#include "ProcessMemory.h"
#include "TabularMain.h"
#include "platform/MemoryPages.h"

using namespace strovex;

namespace {

struct TDrawing {
  const char* Name;
  const char* Extension;
  std::string (*Text)();
  double ToolMm;  // the diameter of the tool table's one tool
};

const std::array<TDrawing, 6> Drawings{{
    {"walk", ".plt", [] { return bench::PlotFileTextOfWalk(8000000, 1); }, 1},
    {"dense", ".plt", [] { return bench::PlotFileTextOfDenseRows(3000000); }, 1},
    {"spiral", ".plt", [] { return bench::PlotFileTextOfSpiral(4000000); }, 1},
    {"lines", ".plt", [] { return bench::PlotFileTextInLines(2000000, 2); }, 0.2},
    {"dxf", ".dxf", [] { return bench::DxfDrawingText(1000000); }, 0.2},
    {"circles", ".tap", [] { return bench::CirclesGCodeProgram(100000); }, 0.2},
}};

enum class TStep { Open, ZoomArea, ZoomBox10, ZoomBack100, ZoomTyped10, ZoomIn, Scroll, Hover, Fit, Close };
constexpr std::array<const char*, 10> StepNames{"open",    "zoom_area", "zoom_box_10", "zoom_back_100", "zoom_typed_10",
                                                "zoom_in", "scroll",    "hover",       "fit",           "close"};

constexpr int SweepMs = 2000, MovePeriodMs = 10;
constexpr int ScrollMoves = 40, ScrollPeriodMs = 50;
// A step that takes longer is reported as failed.
constexpr int StepLimitSeconds = 600;

// What a step measured.
struct TFigures {
  double WaitMs = 0, WallSeconds = 0, CpuSeconds = 0, PeakMB = 0;
  int Moves = 0;
  double BehindMs = 0;
  double LeftMB = 0;
  std::string Error;
};

// A key where the keyboard focus is in the frame: in the active document window, else the frame. A
// modal window that closed leaves no window active on the offscreen platform: the frame becomes active
// again, as the desktop makes it.
void PressKey(QWidget& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QApplication::activeWindow() != &frame) {
    frame.activateWindow();
    QApplication::processEvents();
  }
  QWidget* focus = QApplication::focusWidget();
  QWidget* target = focus && (focus == &frame || frame.isAncestorOf(focus)) ? focus : &frame;
  QTest::keyClick(target, key, modifiers);
}

void SendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

QComboBox* ZoomBox(TmdiVectorWnd& window) { return window.findChild<QComboBox*>("cbScale"); }

// The item is chosen from the zoom box's list as with the mouse: the list is opened, the item under
// the pointer becomes current, and it is taken. An item the page's zoom box lacks is replaced by the
// box's last item, the largest zoom of the page.
void ChooseZoomItem(TmdiVectorWnd& window, const QString& text) {
  QComboBox* box = ZoomBox(window);
  int index = box->findText(text);
  if (index < 0) index = box->count() - 1;
  box->showPopup();
  QAbstractItemView* list = box->view();
  list->setCurrentIndex(list->model()->index(index, 0));
  QTest::keyClick(list, Qt::Key_Return);
  // The closed list gives the keyboard back to the box, as the desktop does.
  box->window()->activateWindow();
  box->setFocus(Qt::PopupFocusReason);
}

// Runs the event loop, the operator's action first, until done() holds; false when it did not within
// StepLimitSeconds.
bool RunUntil(const std::function<void()>& action, const std::function<bool()>& done) {
  QEventLoop loop;
  bool acted = false, finished = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (acted && done()) {
      finished = true;
      loop.quit();
    } else if (clock.elapsed() > StepLimitSeconds * 1000) {
      loop.quit();
    }
  });
  QTimer::singleShot(0, [&] {
    action();
    acted = true;
  });
  poll.start();
  loop.exec();
  return finished;
}

class TSession {
 public:
  TSession() : FFolder(std::filesystem::temp_directory_path() / "strovex_bench_editor_waits") {
    std::filesystem::create_directories(FFolder);
    // Fresh memory costs far more the first time a virtual machine hands it to a process than when it
    // comes back: the first drawing should not pay that for all of them.
    AllocatePageBuffer(std::size_t{2} << 30);
    FFrame.form.activateWindow();
    QApplication::processEvents();
    // The operator answers the windows also in the steps taken unmeasured.
    FOperator.Start();
  }
  ~TSession() {
    for (QMdiSubWindow* sub : FFrame.form.MdiArea()->subWindowList()) delete sub;
    std::filesystem::remove_all(FFolder);
  }

  void Run(benchmark::State& state, const TDrawing& drawing, TStep step) {
    Prepare(drawing, step);
    TFigures figures;
    for (auto _ : state) {
      figures = Measure(step);
      state.SetIterationTime(figures.WallSeconds);
    }
    if (!figures.Error.empty()) state.SkipWithError(figures.Error.c_str());
    state.counters["wait_ms"] = figures.WaitMs;
    state.counters["cpu_s"] = figures.CpuSeconds;
    state.counters["peak_MB"] = figures.PeakMB;
    state.counters["drawing_MB"] = FDrawingMB;
    state.counters["peak_pct"] = FDrawingMB > 0 ? (figures.PeakMB - FBaselineMB) / FDrawingMB * 100 : 0;
    if (FWindow) state.counters["zoom_pct"] = FWindow->Zoom() * 100;
    if (step == TStep::Close) state.counters["left_MB"] = figures.LeftMB;
    if (step == TStep::Hover) {
      state.counters["moves"] = figures.Moves;
      state.counters["behind_ms"] = figures.BehindMs;
    }
  }

 private:
  // The frame as the steps before `step` leave it, the drawing's file written.
  void Prepare(const TDrawing& drawing, TStep step) {
    if (FDrawing != &drawing) {
      CloseWindow();
      // The editor frees a closed drawing in slices afterwards; it is freed here before the next
      // drawing is timed, so that its freeing does not count in the next drawing's open.
      FFrame.form.Disposals().Finish();
      if (!FFile.empty()) std::filesystem::remove(FFile);
      FDrawing = &drawing;
      FFile = (FFolder / (std::string(drawing.Name) + drawing.Extension)).string();
      std::ofstream(FFile, std::ios::binary) << drawing.Text();
      FFrame.form.Tools().Table().Records[0].ToolDiameter = drawing.ToolMm;
      FFrame.form.Tools().RefreshList();
      FOperator.SetFileToOpen(QString::fromStdString(FFile));
    }
    if (FNext != step) {
      CloseWindow();
      for (int s = 0; s < static_cast<int>(step); ++s) {
        if (s == 0) FBaselineMB = bench::StartPeak();
        Take(static_cast<TStep>(s));
        if (s == 0) NoteDrawing();
      }
    }
  }

  // What the drawing just opened holds.
  void NoteDrawing() {
    ReturnFreedMemory();
    FDrawingMB = bench::StatusMB("VmRSS") - FBaselineMB;
  }

  void CloseWindow() {
    if (FWindow) Take(TStep::Close);
    FNext = TStep::Open;
  }

  TFigures Measure(TStep step) {
    TFigures figures;
    const double before = bench::StartPeak();
    if (step == TStep::Open) FBaselineMB = before;
    const double cpu = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    FOperator.Start();
    Take(step, &figures);
    figures.WaitMs = FOperator.Longest();
    figures.WallSeconds = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
    figures.CpuSeconds = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    figures.PeakMB = bench::StatusMB("VmHWM");
    figures.Error = !FError.empty() ? FError : FOperator.Message();
    FError.clear();
    if (step == TStep::Open) {
      if (!FWindow) figures.Error = "the drawing was not opened";
      NoteDrawing();
    }
    if (step == TStep::Close) {
      FFrame.form.Disposals().Finish();
      ReturnFreedMemory();
      figures.LeftMB = bench::StatusMB("VmRSS") - FBaselineMB;
    }
    return figures;
  }

  // Whether the open window shows its drawing wholly painted.
  bool Painted() const {
    if (!FWindow) return false;
    const auto* loading = FWindow->findChild<QLabel*>("Image");
    return !(loading && loading->isVisible()) && !FWindow->View()->DrawingPending();
  }

  // Takes the step as the operator does; figures, when given, get what the step itself counts.
  void Take(TStep step, TFigures* figures = nullptr) {
    QWidget& frame = FFrame.form;
    bool finished = true;
    switch (step) {
      case TStep::Open:
        finished = RunUntil(
            [&] {
              PressKey(frame, Qt::Key_O, Qt::ControlModifier);
              FWindow = FFrame.form.ActiveDocument();
            },
            [this] { return !FWindow || Painted(); });
        break;
      case TStep::ZoomArea:
        finished = RunUntil(
            [&] {
              PressKey(frame, Qt::Key_F5);
              QWidget* viewport = FWindow->View()->viewport();
              const QPoint middle = viewport->rect().center(), corner(viewport->width() / 8, viewport->height() / 8);
              SendMouse(viewport, QEvent::MouseButtonPress, middle - corner, Qt::LeftButton, Qt::LeftButton);
              SendMouse(viewport, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
              SendMouse(viewport, QEvent::MouseMove, middle + corner, Qt::NoButton, Qt::LeftButton);
              SendMouse(viewport, QEvent::MouseButtonRelease, middle + corner, Qt::LeftButton, Qt::NoButton);
            },
            [this] { return Painted(); });
        break;
      case TStep::ZoomBox10:
        finished = RunUntil([&] { ChooseZoomItem(*FWindow, "10"); }, [this] { return Painted(); });
        break;
      case TStep::ZoomBack100:
        finished = RunUntil([&] { ChooseZoomItem(*FWindow, "100"); }, [this] { return Painted(); });
        break;
      case TStep::ZoomTyped10:
        finished = RunUntil(
            [&] {
              QLineEdit* edit = ZoomBox(*FWindow)->lineEdit();
              edit->setFocus(Qt::MouseFocusReason);
              edit->selectAll();
              QTest::keyClicks(edit, "10");
            },
            [this] { return Painted(); });
        break;
      case TStep::ZoomIn:
        finished = RunUntil(
            [&] {
              ChooseZoomItem(*FWindow, "3000");
              TVectorsView* view = FWindow->View();
              for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
                bar->setValue((bar->minimum() + bar->maximum()) / 2);
            },
            [this] { return Painted(); });
        break;
      case TStep::Scroll:
        finished = Scroll();
        break;
      case TStep::Hover:
        finished = Hover(figures);
        break;
      case TStep::Fit:
        finished = RunUntil([&] { PressKey(frame, Qt::Key_F7); }, [this] { return Painted(); });
        break;
      case TStep::Close: {
        QPointer<QMdiSubWindow> sub = FWindow ? qobject_cast<QMdiSubWindow*>(FWindow->parentWidget()) : nullptr;
        finished = RunUntil(
            [&] {
              FWindow->setFocus();
              PressKey(frame, Qt::Key_F4, Qt::ControlModifier);
            },
            [&] { return !sub; });
        break;
      }
    }
    // One more turn: the last paint shown, or a closed drawing's memory given back.
    QApplication::processEvents();
    if (!finished)
      FError = std::string(StepNames[static_cast<int>(step)]) + " did not end within " + std::to_string(StepLimitSeconds) + " s";
    FNext = step == TStep::Close ? TStep::Open : static_cast<TStep>(static_cast<int>(step) + 1);
  }

  // The scroll bars moved on every ScrollPeriodMs, each a quarter of a page, as an operator drags them
  // across the drawing without waiting for its picture; then until the picture is painted.
  bool Scroll() {
    TVectorsView* view = FWindow->View();
    QTimer mover;
    mover.setInterval(ScrollPeriodMs);
    int moves = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
      for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        bar->setValue(bar->value() + bar->pageStep() / 4);
      if (++moves == ScrollMoves) mover.stop();
    });
    return RunUntil([&] { mover.start(); }, [&] { return moves == ScrollMoves && Painted(); });
  }

  // F2, then the sweep: every 10 ms the mouse moves to where a steady sweep across the view would be
  // by now, so that moves handled late are not made up for.
  bool Hover(TFigures* figures) {
    QWidget* viewport = FWindow->View()->viewport();
    const QPoint from(viewport->width() / 10, viewport->height() * 2 / 5),
        to(viewport->width() * 9 / 10, viewport->height() * 3 / 5);
    QTimer mover;
    mover.setInterval(MovePeriodMs);
    QElapsedTimer clock;
    bool swept = false;
    int moves = 0;
    double behind = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
      const qint64 elapsed = clock.elapsed();
      const double share = std::min(1.0, static_cast<double>(elapsed) / SweepMs);
      SendMouse(viewport, QEvent::MouseMove, from + (to - from) * share, Qt::NoButton, Qt::NoButton);
      ++moves;
      if (share < 1) return;
      behind = static_cast<double>(clock.elapsed() - SweepMs);
      swept = true;
      mover.stop();
    });
    const bool finished = RunUntil(
        [&] {
          PressKey(FFrame.form, Qt::Key_F2);
          clock.start();
          mover.start();
        },
        [&] { return swept && Painted(); });
    if (figures) {
      figures->Moves = moves;
      figures->BehindMs = behind;
    }
    return finished;
  }

  std::filesystem::path FFolder;
  bench::TShownFrame FFrame{STROVEX_BENCH_PROGRAM_FOLDER};
  bench::TOperator FOperator;
  const TDrawing* FDrawing = nullptr;
  std::string FFile;
  TStep FNext = TStep::Open;
  QPointer<TmdiVectorWnd> FWindow;
  double FBaselineMB = 0, FDrawingMB = 0;
  // What went wrong in the last step taken.
  std::string FError;
};

// Made at the first benchmark that runs, so that a filter that selects none makes no drawing.
std::unique_ptr<TSession> TheSession;

TSession& Session() {
  if (!TheSession) TheSession = std::make_unique<TSession>();
  return *TheSession;
}

}  // namespace

int main(int argc, char** argv) {
  for (const TDrawing& drawing : Drawings)
    for (std::size_t step = 0; step < StepNames.size(); ++step)
      benchmark::RegisterBenchmark((std::string(drawing.Name) + "/" + StepNames[step]).c_str(),
                                   [&drawing, step](benchmark::State& state) { Session().Run(state, drawing, static_cast<TStep>(step)); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  return strovex::bench::RunTabularBenchmarks(argc, argv, [] { TheSession.reset(); });
}
