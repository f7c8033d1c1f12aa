// Shows a sample drawing in a window laid out like a document window's work area (rulers and
// surface) and saves screenshots of it: at fit and at zoom 4, with the grid, the selection frame,
// the edit handles and the path display. Run under a display (xvfb-run) with the folder for the PNGs.
#include <QApplication>
#include <QGridLayout>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>

#include "editor/model/PolyLines.h"
#include "editor/view/Ruler.h"
#include "editor/view/Selecter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"

using namespace strovex;

namespace {

// The sample's coordinates are in millimetres and are multiplied by this factor to get document
// points.
constexpr double Mm = 40;  // points per mm

// Each millimetre point is scaled to points and appended. Bounds are recomputed once, after all
// vertices, the colour and the diameter are set.
TGrPolyLine* Polyline(TPolyLines& doc, std::initializer_list<TRealPoint> mm, TColor color, double diameter) {
  TGrPolyLine* line = doc.AppendPolyLine();
  for (const TRealPoint& p : mm) line->AddVertex(-1, p.X * Mm, p.Y * Mm);
  line->Color = color;
  line->ToolDiameter = diameter;
  line->RecalcBounds();
  return line;
}

// The TDocumentUpdate lives until the function returns, so every change below happens under it.
// The page is 60 x 45 mm, that is 2400 x 1800 points. main relies on the order of appends: outline
// 0, pocket 1, ellipse 2, triangle 3, detail 4, then the drills.
void BuildSample(TPolyLines& doc) {
  TDocumentUpdate update(doc);
  doc.SetPageWidth(static_cast<int>(60 * Mm));
  doc.SetPageHeight(static_cast<int>(45 * Mm));
  Polyline(doc, {{8, 8}, {48, 8}, {48, 33}, {8, 33}, {8, 8}}, 0x0000C0, 0.2);  // outline, red
  TGrPolyLine* pocket = doc.AppendPolyLine();  // a zigzag pocket
  for (int row = 0; row < 8; ++row) {
    // Eight rows 1.2 mm apart starting at Y 12. Even rows run from X 12 to 24 and odd rows from 24
    // to 12, so each row starts where the previous one ended.
    const double y = 12 + row * 1.2, x0 = row % 2 ? 24 : 12, x1 = row % 2 ? 12 : 24;
    pocket->AddVertex(-1, x0 * Mm, y * Mm);
    pocket->AddVertex(-1, x1 * Mm, y * Mm);
  }
  pocket->Color = 0x008000;
  pocket->ToolDiameter = 0.1;
  pocket->RecalcBounds();
  TGrPolyLine* ellipse = doc.AppendPolyLine();
  // EllipseVertices already works in points, so these vertices are appended unscaled.
  for (const TRealPoint& p : EllipseVertices(30 * Mm, 12 * Mm, 44 * Mm, 28 * Mm)) ellipse->AddVertex(-1, p.X, p.Y);
  ellipse->Color = 0xC00000;
  ellipse->ToolDiameter = 0.15;
  ellipse->RecalcBounds();
  TGrPolyLine* triangle = Polyline(doc, {{14, 30}, {18, 24}, {22, 30}, {14, 30}}, 0x008080, 0.1);
  triangle->Vertex(1)->PenDown = false;
  triangle->Vertex(2)->PenDown = false;
  // A small part, cut with a wide tool, whose middle run is a travel move with the tool up.
  TGrPolyLine* detail = Polyline(doc, {{51, 10}, {52.5, 12.5}, {54, 10.5}, {55, 12.8}, {56, 10}}, 0x0060FF, 0.3);
  detail->Vertex(2)->PenDown = false;
  detail->Vertex(3)->PenDown = false;
  detail->Vertex(4)->PenDown = false;
  // Three drills in a row at Y 40 mm, 2 mm apart.
  for (double x : {52.0, 54.0, 56.0}) {
    TGrDrill* drill = doc.AddDrill();
    drill->X = x * Mm;
    drill->Y = 40 * Mm;
    drill->Color = 0x800080;
    drill->ToolDiameter = 0.8;
    drill->RecalcBounds();
  }
}

}  // namespace

// Returns 2 without a folder argument and 1 if the window is never exposed. Otherwise it prints
// each saved PNG path.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: view_screenshots FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
  QApplication app(argc, argv);
  TEditorSettings settings;

  QWidget window;
  window.setWindowTitle("Drawing surface");
  // The horizontal ruler spans both columns of row 0. Below it, the vertical ruler sits in column
  // 0 and the surface in column 1, with no margins or spacing between them.
  auto* layout = new QGridLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* horizontal = new TRuler(&window);
  auto* vertical = new TRuler(&window);
  vertical->SetVertical(true);
  auto* view = new TVectorsView(settings, &window);
  layout->addWidget(horizontal, 0, 0, 1, 2);
  layout->addWidget(vertical, 1, 0);
  layout->addWidget(view, 1, 1);
  horizontal->SetView(view);
  vertical->SetView(view);
  window.resize(1000, 720);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  TPolyLines document(settings, view);
  BuildSample(document);
  TGrObj* ellipse = document.Objects(2);
  TGrObj* detail = document.Objects(4);
  // Five rounds of event processing with 40 ms waits let pending repaints reach the screen before
  // the window is grabbed.
  auto shot = [&](const char* name) {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(40);
    }
    const QString file = folder + name + ".png";
    window.screen()->grabWindow(window.winId()).save(file);
    std::printf("%s\n", file.toLocal8Bit().constData());
  };
  // Millimetres become surface pixels at the current zoom. The view and both rulers then get the
  // same coordinates, so the crosshair and the ruler cursor lines line up.
  auto cursorAt = [&](double xMm, double yMm) {
    const QPoint surface(RoundToInt(xMm * Mm * document.Zoom), RoundToInt(yMm * Mm * document.Zoom));
    view->TrackCursor(surface);
    horizontal->DrawCursorLine(surface.x());
    vertical->DrawCursorLine(surface.y());
  };

  view->ZoomToFit(true);
  view->Selects().AddObject(ellipse, false);
  view->Selects().AddObject(detail, true);
  cursorAt(36, 20);
  shot("fit-grid-selection");

  view->SetMouseMode(TVectorsView::mmShowPath);
  shot("fit-path");

  // Zoom 4 around the small part: 1 mm is 160 pixels.
  view->SetMouseMode(TVectorsView::mmArrow);
  document.SetZoom(4);
  view->Selects().AddObject(detail, false);
  // At zoom 4 these are 8080 and 1488 pixels, which puts the small part near the top left.
  view->SetScrollPosition(Qt::Horizontal, RoundToInt(50.5 * Mm * 4));
  view->SetScrollPosition(Qt::Vertical, RoundToInt(9.3 * Mm * 4));
  cursorAt(53.3, 11.5);
  shot("zoom4-grid-selection");

  document.SetEditMode(true);
  // The same scroll position is set again before each of the zoom-4 shots so that all three show
  // the same area.
  view->SetScrollPosition(Qt::Horizontal, RoundToInt(50.5 * Mm * 4));
  view->SetScrollPosition(Qt::Vertical, RoundToInt(9.3 * Mm * 4));
  shot("zoom4-grid-edit-handles");

  document.SetEditMode(false);
  view->SetMouseMode(TVectorsView::mmShowPath);
  view->SetScrollPosition(Qt::Horizontal, RoundToInt(50.5 * Mm * 4));
  view->SetScrollPosition(Qt::Vertical, RoundToInt(9.3 * Mm * 4));
  shot("zoom4-path");
  return 0;
}
