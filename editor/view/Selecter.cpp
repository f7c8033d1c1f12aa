/*
 * The rubber band is a child control of the view whose two corners are set in surface pixels while
 * the mouse drags. Each setter lays the control out again so it encloses both corners plus Margin.
 * Paint previews the view's DrawShape in an inverting raster mode. Finish divides the corners by
 * the document's Zoom to get points, then zooms or adds the shape's polyline or drill. It does
 * this with updates suspended, and the same finishing steps run on both the normal and the
 * exception path. EllipseVertices supplies the ellipse geometry.
 */
#include "editor/view/Selecter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/model/PolyLines.h"
#include "editor/view/CrossHair.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/VectorsView.h"
#include "editor/view/WinGraphics.h"

namespace strovex {

// The band starts hidden, and Layout gives it valid bounds before first use.
TSelecter::TSelecter(TVectorsView& view) : FView(view) {
  SetVisible(false);
  SetParent(&view);
  Layout();
}

void TSelecter::Show() {
  // The document is read again at each show, so Finish works on the document the drag began in.
  Document = FView.Document();
  SetVisible(true);
  BringToFront();
}

void TSelecter::SetCorners(int startX, int startY, int endX, int endY) {
  StartX = startX;
  StartY = startY;
  EndX = endX;
  EndY = endY;
  Layout();
}

void TSelecter::SetStartX(int x) {
  StartX = x;
  Layout();
}

void TSelecter::SetStartY(int y) {
  StartY = y;
  Layout();
}

void TSelecter::SetEndX(int x) {
  EndX = x;
  Layout();
}

void TSelecter::SetEndY(int y) {
  EndY = y;
  Layout();
}

void TSelecter::SetEnd(int x, int y) {
  EndX = x;
  EndY = y;
  Layout();
}

void TSelecter::Layout() {
  // Margin is kept odd, so the default 2 becomes 3 at the first layout.
  if (Margin % 2 == 0) ++Margin;
  // Start (10, 20), end (4, 30) and margin 3 give bounds (1, 17), 12 wide and 16 high, whichever
  // corner is the start.
  SetBounds(std::min(StartX, EndX) - Margin, std::min(StartY, EndY) - Margin, std::abs(StartX - EndX) + 2 * Margin,
            std::abs(StartY - EndY) + 2 * Margin);
  Invalidate();
}

// Keeps the crosshair above the band whenever the band is raised.
void TSelecter::ZOrderChanged() { FView.CrossHair().BringToFront(); }

void TSelecter::Paint(QPainter& painter) {
  const int w = Width(), h = Height(), m = Margin;
  painter.setBrush(Qt::NoBrush);
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter.setPen(WinPen(clBlue, 1));
  switch (FView.DrawShape()) {
    case TVectorsView::dsZoom:
      painter.setPen(WinPen(clBlue, 1, TPenStyle::Dot));
      WinRectangle(painter, m, m, w - m, h - m);
      break;
    case TVectorsView::dsLine:
      // A drag up-right or down-left makes the product negative, so the diagonal runs from top
      // right to bottom left.
      if ((EndX - StartX) * (EndY - StartY) < 0)
        painter.drawLine(w - m, m, m, h - m);
      else
        painter.drawLine(m, m, w - m, h - m);
      break;
    case TVectorsView::dsRectangle:
      WinRectangle(painter, m, m, w - m, h - m);
      break;
    case TVectorsView::dsTriangle: {
      // The apex on the start corner's side, the base on the moving corner's side.
      const int ax = EndX > StartX ? m : w, ay = EndY > StartY ? m : h;
      // Dragging right and down gives ax = ay = m, so the base runs along y = h - m from x 0 to w
      // - m with the apex at ((w - 2m) / 2, 0); dragging upward sets ay = h and flips the apex to
      // the bottom.
      const QPoint points[] = {{ax - m, std::abs(h - ay)}, {(w - 2 * m) / 2, std::abs(ay - m)}, {std::abs(w - ax), std::abs(h - ay)}, {ax - m, std::abs(h - ay)}};
      painter.drawPolyline(points, 4);
      WinRectangle(painter, 0, 0, w, h);
      break;
    }
    case TVectorsView::dsEllipse: {
      const int ew = w - 2 * m, eh = h - 2 * m;
      // A band with no inner width or height draws no ellipse.
      if (ew <= 0 || eh <= 0) break;
      const int cx = ew / 2, cy = eh / 2;
      const bool wide = ew >= eh;
      const int a = (wide ? ew : eh) / 2;
      // k, the short-to-long ratio, squeezes a circle of radius a (half the longer axis) into the
      // ellipse.
      const double k = wide ? static_cast<double>(eh) / ew : static_cast<double>(ew) / eh;
      // One-pixel steps along the longer axis, out on one side and back on the other.
      auto point = [&](int i, int side) {
        const double reach = side * std::sqrt(static_cast<double>(a) * a - static_cast<double>(i) * i) * k;
        return wide ? QPoint(cx + i + m, RoundToInt(cy + reach) + m) : QPoint(RoundToInt(cx + reach) + m, cy + i + m);
      };
      std::vector<QPoint> outline;
      // Each half takes 2a + 1 one-pixel steps, and the two halves meet at both ends of the long
      // axis.
      for (int i = -a; i <= a; ++i) outline.push_back(point(i, 1));
      for (int i = a; i >= -a; --i) outline.push_back(point(i, -1));
      painter.drawPolyline(outline.data(), static_cast<int>(outline.size()));
      break;
    }
    default:
      break;
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

std::vector<TRealPoint> EllipseVertices(double left, double top, double right, double bottom) {
  const double w = right - left, h = bottom - top;
  const double cx = left + w / 2, cy = top + h / 2;
  // The step grows with size: a 360 by 500 point rectangle gives RoundToInt(360 / 180) + 1 = 3.
  const int step = RoundToInt(std::min(RoundToInt(h), RoundToInt(w)) / 180.0) + 1;
  const bool tall = h >= w;
  const int a = RoundToInt((tall ? w : h) / 2);
  std::vector<TRealPoint> points;
  // A shorter half-axis rounding to 0 or a degenerate rectangle yields no points.
  if (a == 0 || w <= 0 || h <= 0) return points;
  // Here a is half the shorter side and k is at least 1, so reach stretches the circle along the
  // longer axis.
  const double k = tall ? h / w : w / h;
  auto add = [&](double offset, double i) {
    const TRealPoint p = tall ? TRealPoint{static_cast<double>(RoundToInt(cx + i)), static_cast<double>(RoundToInt(cy + offset))}
                              : TRealPoint{static_cast<double>(RoundToInt(cx + offset)), static_cast<double>(RoundToInt(cy + i))};
    // Rounding can make neighbouring points equal; only the first of a run is kept.
    if (points.empty() || points.back().X != p.X || points.back().Y != p.Y) points.push_back(p);
  };
  auto reach = [&](int i) { return std::sqrt(static_cast<double>(a) * a - static_cast<double>(i) * i) * k; };
  // Along the shorter axis in steps of `step`; the far end is cut straight when 2a is no multiple of it.
  int last = -a;
  // With a = 5 and step 3, i runs -5, -2, 1, 4 out and 4, 1, -2, -5 back, so i = 5 is never
  // reached.
  for (int i = -a; i <= a; i += step) {
    add(reach(i), i);
    last = i;
  }
  for (int i = last; i >= -a; i -= step) add(-reach(i), i);
  return points;
}

TGrPolyLine* TSelecter::CreateEllipse(double zoom) {
  // The corners are normalised through the setters, so the band is laid out again as well.
  if (StartX > EndX) {
    const int start = StartX;
    SetStartX(EndX);
    SetEndX(start);
  }
  if (StartY > EndY) {
    const int start = StartY;
    SetStartY(EndY);
    SetEndY(start);
  }
  const std::vector<TRealPoint> points = EllipseVertices(StartX / zoom, StartY / zoom, EndX / zoom, EndY / zoom);
  // Fewer than two points make no polyline, and the caller beeps.
  if (points.size() < 2) return nullptr;
  TGrPolyLine* polyline = Document->AddPolyLine();
  for (const TRealPoint& p : points) polyline->AddVertex(-1, p.X, p.Y);
  return polyline;
}

void TSelecter::Finish() {
  TVectorsViewHost& host = FView.Host();
  const uint8_t shape = FView.DrawShape();
  // A zero-width or zero-height release beeps and returns before the mode resets. Lines and drills
  // are exempt because they are valid without extent.
  if ((EndX == StartX || EndY == StartY) && shape != TVectorsView::dsLine && shape != TVectorsView::dsDrill) {
    host.Beep();
    return;
  }
  // Covers a Finish without a preceding Show.
  if (!Document) Document = FView.Document();
  if (!Document) return;
  TPolyLines& document = *Document;
  const double z = document.Zoom;
  const bool editMode = document.EditMode;
  TGrObj* made = nullptr;
  bool updating = false;
  // Whatever happens: the update ends, the new object is selected, edit mode comes back and the
  // mouse mode returns to the arrow.
  auto finish = [&] {
    if (updating) document.SetUpdateState(true);
    if (made) FView.Selects().AddObject(made, false);
    document.SetEditMode(editMode);
    host.MouseModeArrow(FView);
  };
  try {
    // Edit mode is switched off and updates are suspended while objects are added; updating
    // records that the suspension still has to end.
    document.SetEditMode(false);
    document.SetUpdateState(false);
    updating = true;
    const double sx = StartX / z, sy = StartY / z, ex = EndX / z, ey = EndY / z;
    auto polyline = [&](std::initializer_list<TRealPoint> points) {
      TGrPolyLine* line = document.AddPolyLine();
      for (const TRealPoint& p : points) line->AddVertex(-1, p.X, p.Y);
      return line;
    };
    switch (shape) {
      case TVectorsView::dsZoom:
        // Updates resume before ZoomToRect, and clearing updating stops finish from resuming them
        // a second time.
        document.SetUpdateState(true);
        updating = false;
        FView.ZoomToRect(RealRect(sx, sy, ex, ey));
        break;
      case TVectorsView::dsLine:
        // A zero-length line beeps but still passes through finish, so the mode returns to the
        // arrow.
        if (StartX == EndX && StartY == EndY)
          host.Beep();
        else
          made = polyline({{sx, sy}, {ex, ey}});
        break;
      case TVectorsView::dsRectangle:
        made = polyline({{sx, sy}, {ex, sy}, {ex, ey}, {sx, ey}, {sx, sy}});
        break;
      case TVectorsView::dsTriangle:
        // The apex sits midway along the start row sy, and the base lies on the release row ey.
        made = polyline({{sx, ey}, {sx + (ex - sx) / 2, sy}, {ex, ey}, {sx, ey}});
        break;
      case TVectorsView::dsEllipse:
        made = CreateEllipse(z);
        if (!made) host.Beep();
        break;
      case TVectorsView::dsDrill: {
        TGrDrill* drill = document.AddDrill();
        // The drill is placed at the release point.
        drill->X = ex;
        drill->Y = ey;
        made = drill;
        break;
      }
      default:
        break;
    }
    if (made) {
      // The new object gets the current tool and fresh bounds before finish selects it.
      host.AssignCurrentTool(*made);
      made->RecalcBounds();
    }
  } catch (...) {
    // Edit mode, updates and the mouse mode are restored before the exception propagates.
    finish();
    throw;
  }
  finish();
}

}  // namespace strovex
