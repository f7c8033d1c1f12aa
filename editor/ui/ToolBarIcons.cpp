/*
 * Draws each tool-bar picture at run time as a 24 by 24 pixel icon with antialiasing, from a few
 * fixed colours and small helpers for a page sheet and a magnifier. ToolBarIcon passes a drawing
 * function to TDrawnOnce<QIcon>::Get under a key made from the enum's number. That function paints
 * the picture onto a transparent pixmap through Paint, a switch with one case per TToolBarIcon
 * value.
 */
#include "editor/ui/ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "editor/ui/DrawnOnce.h"

namespace strovex {
namespace {

// The edge of every icon in pixels. All coordinates in Paint assume this 24 by 24 square, so
// changing it shrinks or crops the pictures rather than rescaling them.
constexpr int Side = 24;
const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 250);
const QColor Blue(30, 90, 200);
const QColor Red(190, 40, 40);
const QColor Green(20, 130, 60);

// A sheet with a dark outline and an off-white fill. Callers give rectangles on half-pixel edges
// such as 2.5, so the 1.2-wide outline is centred on a pixel row and stays sharp under
// antialiasing.
void Page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(Ink, 1.2));
  p.setBrush(Paper);
  p.drawRect(r);
}

// A lens at 3..15 on both axes with its handle running from (14,14) to (21,21). The zoom pictures
// then draw their own mark inside the lens, centred near (9,9).
void Magnifier(QPainter& p) {
  p.setPen(QPen(Ink, 2));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(3, 3, 12, 12));
  p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 14), QPointF(21, 21));
}

// Each case sets its own pen and brush because the painter keeps them from the previous case's
// helpers. An enum value with no case leaves the pixmap transparent.
void Paint(QPainter& p, TToolBarIcon icon) {
  switch (icon) {
    case TToolBarIcon::New:
      Page(p, QRectF(5, 2.5, 14, 19));
      p.setPen(QPen(Green, 2));
      p.drawLine(QPointF(12, 8), QPointF(12, 16));
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      break;
    case TToolBarIcon::Open: {
      p.setPen(QPen(Ink, 1.2));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(2.5, 6.5, 18, 13));
      p.setBrush(QColor(250, 220, 120));
      QPainterPath lid;
      lid.moveTo(2.5, 19.5);
      lid.lineTo(6.5, 10.5);
      lid.lineTo(22.5, 10.5);
      lid.lineTo(19.5, 19.5);
      lid.closeSubpath();
      p.drawPath(lid);
      break;
    }
    case TToolBarIcon::Cascade:
      // Three sheets stepped 4 pixels down and right, each with a blue title strip; the strip is
      // inset half a pixel so it lies inside the outline.
      for (int i = 0; i < 3; ++i) {
        Page(p, QRectF(2.5 + 4 * i, 2.5 + 4 * i, 12, 10));
        p.fillRect(QRectF(3 + 4 * i, 3 + 4 * i, 11, 2.5), Blue);
      }
      break;
    case TToolBarIcon::TileHorizontally:
      for (int i = 0; i < 2; ++i) {
        Page(p, QRectF(2.5, 2.5 + 10 * i, 19, 9));
        p.fillRect(QRectF(3, 3 + 10 * i, 18, 2.5), Blue);
      }
      break;
    case TToolBarIcon::TileVertically:
      for (int i = 0; i < 2; ++i) {
        Page(p, QRectF(2.5 + 10 * i, 2.5, 9, 19));
        p.fillRect(QRectF(3 + 10 * i, 3, 8, 2.5), Blue);
      }
      break;
    case TToolBarIcon::Help: {
      // The text pen is set after the disc is drawn, because drawText takes its colour from the
      // pen.
      p.setPen(Qt::NoPen);
      p.setBrush(Blue);
      p.drawEllipse(QRectF(2, 2, 20, 20));
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(16);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, "?");
      break;
    }
    case TToolBarIcon::Save:
      p.setPen(QPen(Ink, 1.2));
      p.setBrush(Blue);
      p.drawRect(QRectF(2.5, 2.5, 19, 19));
      p.setBrush(Paper);
      p.drawRect(QRectF(6.5, 2.5, 11, 7));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(5.5, 13.5, 13, 8));
      break;
    case TToolBarIcon::WorkSpace:
      Page(p, QRectF(2.5, 2.5, 19, 19));
      p.setPen(QPen(Blue, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(6.5, 6.5, 11, 11));
      p.setPen(QPen(Red, 1.5));
      p.drawLine(QPointF(2.5, 21.5), QPointF(6.5, 17.5));
      break;
    case TToolBarIcon::Arrow: {
      QPainterPath arrow;
      arrow.moveTo(6, 2);
      arrow.lineTo(6, 19);
      arrow.lineTo(10, 15);
      arrow.lineTo(13, 22);
      arrow.lineTo(16, 21);
      arrow.lineTo(13, 14);
      arrow.lineTo(18, 14);
      arrow.closeSubpath();
      p.setPen(QPen(Ink, 1.2));
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case TToolBarIcon::ShowPath:
      p.setPen(QPen(Blue, 1.5, Qt::DashLine));
      p.drawPolyline(QPolygonF({QPointF(3, 20), QPointF(9, 6), QPointF(15, 17), QPointF(21, 4)}));
      p.setPen(Qt::NoPen);
      p.setBrush(Red);
      for (const QPointF& at : {QPointF(9, 6), QPointF(15, 17)}) p.drawEllipse(at, 2, 2);
      break;
    case TToolBarIcon::Scroll:
      p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 3), QPointF(12, 21));
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      // One filled triangle at each end of the cross, with its tip at the icon's edge (1 or 23)
      // and its base 5 pixels in.
      p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(8.5, 6), QPointF(15.5, 6)}));
      p.drawPolygon(QPolygonF({QPointF(12, 23), QPointF(8.5, 18), QPointF(15.5, 18)}));
      p.drawPolygon(QPolygonF({QPointF(1, 12), QPointF(6, 8.5), QPointF(6, 15.5)}));
      p.drawPolygon(QPolygonF({QPointF(23, 12), QPointF(18, 8.5), QPointF(18, 15.5)}));
      break;
    case TToolBarIcon::Delete:
      p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(5, 5), QPointF(19, 19));
      p.drawLine(QPointF(19, 5), QPointF(5, 19));
      break;
    case TToolBarIcon::ZoomArea:
      Magnifier(p);
      p.setPen(QPen(Ink, 1.2));
      p.drawLine(QPointF(6, 9), QPointF(12, 9));
      p.drawLine(QPointF(9, 6), QPointF(9, 12));
      break;
    case TToolBarIcon::ZoomSelected:
      Magnifier(p);
      p.setPen(QPen(Blue, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(6, 6, 6, 6));
      break;
    case TToolBarIcon::FitPage:
      Page(p, QRectF(5.5, 5.5, 13, 13));
      p.setPen(QPen(Ink, 1.5));
      // Bracket marks at the four corners point inward. For corner (2,2) both steps are +4, giving
      // lines to (6,2) and (2,6); for (22,22) they are -4, giving lines to (18,22) and (22,18).
      for (const QPointF& corner : {QPointF(2, 2), QPointF(22, 2), QPointF(2, 22), QPointF(22, 22)}) {
        const double dx = corner.x() < 12 ? 4 : -4, dy = corner.y() < 12 ? 4 : -4;
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
      }
      break;
    case TToolBarIcon::Line:
      p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 20), QPointF(20, 4));
      break;
    case TToolBarIcon::Rectangle:
      p.setPen(QPen(Ink, 2));
      p.drawRect(QRectF(4, 6, 16, 12));
      break;
    case TToolBarIcon::Triangle:
      p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolygon(QPolygonF({QPointF(4, 19), QPointF(12, 5), QPointF(20, 19)}));
      break;
    case TToolBarIcon::Ellipse:
      p.setPen(QPen(Ink, 2));
      p.drawEllipse(QRectF(3, 6, 18, 12));
      break;
    case TToolBarIcon::Drill:
      p.setPen(QPen(Ink, 1.5));
      p.setBrush(QColor(160, 160, 160));
      p.drawEllipse(QRectF(6, 6, 12, 12));
      p.setPen(QPen(Ink, 1));
      p.drawLine(QPointF(12, 2), QPointF(12, 22));
      p.drawLine(QPointF(2, 12), QPointF(22, 12));
      break;
    case TToolBarIcon::EditMode:
      p.setPen(QPen(Ink, 1.2));
      p.drawPolyline(QPolygonF({QPointF(3, 19), QPointF(9, 7), QPointF(17, 15), QPointF(21, 5)}));
      p.setBrush(Green);
      // A small square on each vertex of the polyline, marking the handles that edit mode shows.
      for (const QPointF& at : {QPointF(3, 19), QPointF(9, 7), QPointF(17, 15), QPointF(21, 5)})
        p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
      break;
  }
}

}  // namespace

QIcon ToolBarIcon(TToolBarIcon icon) {
  // The key is the enum's integer value as text, so each icon value has its own key.
  return TDrawnOnce<QIcon>::Get(QString::number(static_cast<int>(icon)), [icon] {
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter, icon);
    // Painting must end before the pixmap is wrapped in the icon, so that the icon receives the
    // finished picture.
    painter.end();
    return QIcon(pixmap);
  });
}

}  // namespace strovex
