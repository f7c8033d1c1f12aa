#pragma once
// What the editor's window benchmarks share: Qt on the offscreen platform, and the editor's frame shown
// at a fixed size with one tool on pen 1, so that every drawing they open has its tool.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "CpuClock.h"
#include "OffscreenApp.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "editor/ui/TmdiVectorWnd.h"
#include "editor/view/VectorsView.h"
#include "platform/FreeMemory.h"

namespace strovex::bench {

inline ToolRecord PenOneTool() {
  ToolRecord tool;
  tool.ToolNumber = 1;
  tool.PenNumber = 1;
  tool.SetName("Mill");
  tool.ToolDiameter = 0.2;
  tool.ToolDepth = 1;
  tool.ZToolOffset = 1;
  return tool;
}

// The frame with its settings and clipboard, shown at 1280 x 960. Its program folder is the given one
// (ending with "/"), whose plug-ins it loads; by default none.
struct TShownFrame {
  QApplication& app = OffscreenApp();  // first: the frame needs it
  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  viewer::TMainForm form;

  explicit TShownFrame(const std::string& programFolder = "/nonexistent/") : form({config, clipboard, programFolder}) {
    MapLargeBlocksAlone();  // as the editor does at its start
    form.FormCreate();
    form.Tools().Table().Records = {PenOneTool()};
    form.resize(1280, 960);
    form.show();
    QApplication::processEvents();
  }
};

// Opens the file in the frame and waits until its drawing is painted (the slices still to come drawn
// at once).
inline TmdiVectorWnd* OpenAndShow(viewer::TMainForm& form, const std::string& file) {
  TmdiVectorWnd* window = form.OpenVectorFile(file);
  QApplication::processEvents();
  window->View()->FlushUpdates();
  window->View()->viewport()->repaint();
  window->View()->FinishDrawing();
  window->View()->viewport()->repaint();
  return window;
}

// The window goes and its drawing is freed at once (the editor frees it from the event loop afterwards),
// so that nothing of it is left to be freed while the next drawing is timed.
inline void CloseAndFree(viewer::TMainForm& form, TmdiVectorWnd* window) {
  delete window->parentWidget();
  form.Disposals().Finish();
  QApplication::processEvents();
}

// The plotter file read into a document of its own, without a window.
inline std::unique_ptr<THGPLReader> ReadAlone(TShownFrame& frame, const std::string& file) {
  auto reader = std::make_unique<THGPLReader>(frame.config, frame.form.Tools().Table());
  reader->LoadPlotFile(file);
  reader->ParseStatements();
  reader->BuildDrawing();
  return reader;
}

// Each iteration runs the reader alone and the open in the window, which of them first alternating so
// that neither always finds the memory the other freed; the iteration's time is what openAndShow returns.
template <class Read, class Open>
void AlternateReadAndOpen(benchmark::State& state, Read&& readAlone, Open&& openAndShow) {
  bool readFirst = true;
  for (auto _ : state) {
    double shown = 0;
    if (readFirst) {
      readAlone();
      shown = openAndShow();
    } else {
      shown = openAndShow();
      readAlone();
    }
    readFirst = !readFirst;
    state.SetIterationTime(shown);
  }
}

}  // namespace strovex::bench
