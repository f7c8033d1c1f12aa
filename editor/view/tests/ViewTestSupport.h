#pragma once
// A drawing surface for tests: a QApplication for the whole program, a view of a given client size
// on its own document, a host that records what the surface asks of its window, and mouse events
// with explicit buttons and modifiers (surface pixels).

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/PolyLines.h"
#include "editor/view/VectorsView.h"

namespace strovex::test_support {

// One QApplication for the test program, gone before the program's static objects.
class TQtApplication : public ::testing::Environment {
 public:
  void SetUp() override { Create(); }
  void TearDown() override { FApp.reset(); }
  static void Create() {
    static int argc = 1;
    static char name[] = "editor_view_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) FApp = std::make_unique<QApplication>(argc, argv);
  }

 private:
  static inline std::unique_ptr<QApplication> FApp;
};

inline const auto* const QtApplication = ::testing::AddGlobalTestEnvironment(new TQtApplication);

inline void App() { TQtApplication::Create(); }

// How many pixels of two pictures of one size differ, and where (their bounding rectangle).
inline std::pair<int, QRect> Differences(const QImage& a, const QImage& b) {
  int n = 0;
  QRect where;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++n;
        where |= QRect(x, y, 1, 1);
      }
  return {n, where};
}

// How many pixels of two pictures of one size differ by more than a pixel along the edges of what
// they show, and where: where they differ, each must show within one pixel the colour the other shows
// there, or one shows a lone pixel (a pin-hole the other's rasteriser left) beside the other's colour.
inline std::pair<int, QRect> BeyondOnePixel(const QImage& a, const QImage& b) {
  const auto near = [](const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx != 0 || dy != 0) && image.rect().contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour) return true;
    return false;
  };
  const auto edge = [&](int x, int y) {
    const QRgb inA = a.pixel(x, y), inB = b.pixel(x, y);
    const bool nearA = near(a, x, y, inB), nearB = near(b, x, y, inA);
    return (nearA && nearB) || (nearB && !near(b, x, y, inB)) || (nearA && !near(a, x, y, inA));
  };
  int beyond = 0;
  QRect where;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && !edge(x, y)) {
        ++beyond;
        where |= QRect(x, y, 1, 1);
      }
  return {beyond, where};
}

class TRecordingHost : public TVectorsViewHost {
 public:
  int beeps = 0;
  int arrowModes = 0;
  int activeControlCleared = 0;
  std::vector<std::string> errors;
  std::vector<int> toolsShown;
  int currentTool = 1;
  double windowZoom = -1;  // when not negative, the window's zoom instead of the document's
  TRealVertex* menuHandle = nullptr;

  double WindowZoom(const TVectorsView& view) const override {
    return windowZoom < 0 ? TVectorsViewHost::WindowZoom(view) : windowZoom;
  }
  void AssignCurrentTool(TGrObj& object) override {
    object.SetToolNumber(static_cast<uint8_t>(currentTool));
    object.SetToolDiameter(0.1);
  }
  void MouseModeArrow(TVectorsView& view) override {
    ++arrowModes;
    TVectorsViewHost::MouseModeArrow(view);
  }
  void ObjectSelected(const TGrObj& object) override { toolsShown.push_back(object.ToolNumber); }
  void ClearActiveControl() override { ++activeControlCleared; }
  void PopupVertexMenu(TRealVertex& handle, QPoint) override { menuHandle = &handle; }
  void Beep() override { ++beeps; }
  void ShowError(const std::string& message) override { errors.push_back(message); }
};

// A view with a client area of width x height pixels (no scroll bars) on a page of 1000 x 800 points.
class ViewFixture : public ::testing::Test {
 protected:
  explicit ViewFixture(int width = 400, int height = 300) {
    App();
    view = std::make_unique<TVectorsView>(settings);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(width, height);
    view->SetHost(&host);
    document = std::make_unique<TPolyLines>(settings, view.get());
    document->CommandListBox = &lines;
    document->SetPageWidth(1000);
    document->SetPageHeight(800);
    document->SetZoom(1.0);
    view->show();
    Settle();
  }
  ~ViewFixture() override {
    document.reset();
    view.reset();
  }

  TGrPolyLine* Line(std::initializer_list<TRealPoint> points, double diameter = 0.1, TColor color = 0) {
    TGrPolyLine* line = document->AppendPolyLine();
    for (const TRealPoint& p : points) line->AddVertex(-1, p.X, p.Y);
    line->ToolDiameter = diameter;
    line->Color = color;
    line->RecalcBounds();
    return line;
  }
  TGrDrill* Drill(double x, double y, double diameter = 0.1) {
    TGrDrill* drill = document->AddDrill();
    drill->X = x;
    drill->Y = y;
    drill->ToolDiameter = diameter;
    drill->RecalcBounds();
    return drill;
  }

  // Runs the posted work (frame updates, vertex deletions) and pending repaints, and draws whatever
  // of the drawing is still to be drawn.
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    view->FlushUpdates();
    view->FinishDrawing();
  }
  QImage Grab() {
    Settle();
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  void Send(QEvent::Type type, QPoint surface, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    const QPointF local = view->ViewportPoint(surface);
    QMouseEvent event(type, local, view->viewport()->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void Press(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, p, button, button, modifiers);
  }
  void Move(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton) {
    Send(QEvent::MouseMove, p, Qt::NoButton, buttons, modifiers);
  }
  void Release(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, p, button, Qt::NoButton, modifiers);
  }
  void Click(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    Press(p, modifiers, button);
    Release(p, modifiers, button);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(from, modifiers);
    Move(to, modifiers);
    Release(to, modifiers);
  }

  TEditorSettings settings;
  TRecordingHost host;
  TCommandLineList lines;
  std::unique_ptr<TVectorsView> view;
  std::unique_ptr<TPolyLines> document;
};

}  // namespace strovex::test_support
