/*
 * Geometry and output of a drill point. Moving, stretching and tool changes update X and Y, then
 * RecalcBounds resizes the control square through LayOut. The generators write a tool change when
 * needed and a relative move from the previous object's end. Job files then get a plunge and
 * retract; HPGL gets a pen-up move and a pen-down.
 */
#include "editor/model/GrDrill.h"

#include <cmath>
#include <stdexcept>

#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {

void TGrDrill::StretchToFrame(const TFrameStretch& frame) {
  // The frame is in surface pixels, so the point is scaled by the zoom, mapped from the old
  // rectangle to the new, and scaled back. Example: zoom 2, X 10 is 20 px. With old left 0, width
  // 100 and new left 50, width 200, that gives 90 px, so X becomes 45.
  const double zoom = Document() ? Document()->Zoom : 1.0;
  X = ((X * zoom - frame.OldLeft) * frame.NewWidth / frame.OldWidth + frame.NewLeft) / zoom;
  Y = ((Y * zoom - frame.OldTop) * frame.NewHeight / frame.OldHeight + frame.NewTop) / zoom;
  RecalcBounds();
}

void TGrDrill::MoveBy(double dx, double dy) {
  X += dx;
  Y += dy;
  RecalcBounds();
}

std::unique_ptr<TGrObj> TGrDrill::CreateSameKind() const { return std::make_unique<TGrDrill>(nullptr); }

void TGrDrill::AssignObject(TGrObj& source) {
  auto* drill = dynamic_cast<TGrDrill*>(&source);
  if (!drill) throw std::runtime_error("TGrPolyLine.Assign: Assign source parameter is not TGrPolyline!");
  TGrObj::AssignObject(source);
  X = drill->X;
  Y = drill->Y;
}

TObjectBounds TGrDrill::RecalcBounds() {
  const int pointsPerMm = Document() ? Document()->PointsPerMm : 0;
  // Example: 40 points per mm and a 0.1 mm tool round to 4, giving half ≈ 2.35. Without a
  // document, half is 0.
  const double half = RoundToInt(pointsPerMm * ToolDiameter) / 1.7;
  TObjectBounds bounds{Y - half, X - half, X + half, Y + half};
  LayOut(bounds);
  return bounds;
}

void TGrDrill::GenerateJobLines(const TGrObj* previous, TLineOutput out) {
  // Needs a document: settings and resolution are read from it.
  const TEditorSettings& s = Document()->Settings();
  const bool xyPower = XYPower();
  const bool zPower = ZPower();
  const int pointsPerMm = Document()->PointsPerMm;

  WriteToolChange(previous, out);
  const TJobPoint from = StartPoint(previous);
  const TJobPoint to = ToJobPoint({X, Y});
  const TJobPoint delta = JobMove(from, to);
  // This sets or removes PowerXYZ in Commands, so generating lines edits the drill's own command
  // list. Z power is asked for whenever cPowerZ is set.
  EmitCommands(Commands, xyPower || zPower, MovePower(delta.X, delta.Y, s.cPowerZ ? 1.0 : 0.0), out);
  out.WriteLine(this, GetCommandById(cmdDrill).Name, ' ', TPointText{delta, 5});
  // Example: depth 1.5 mm, offset 0.5 mm and 40 points per mm give MoveZ 80, then MoveZ -80 to
  // return.
  const int32_t plunge = RoundToInt(std::fabs((ToolDepth + static_cast<double>(ZToolOffset)) * pointsPerMm));
  out.WriteLine(ltMoveZ, "MoveZ ", plunge);
  if (s.UseAuxNearMoveZ) {
    // An aux output is switched on and off at the bottom of the plunge, before the retract.
    out.WriteLine(ltAux, "Aux", s.AuxNearMoveZNumber, " 1");
    out.WriteLine(ltAux, "Aux", s.AuxNearMoveZNumber, " 0");
  }
  out.WriteLine(ltMoveZ, "MoveZ -", plunge);
}

void TGrDrill::GenerateHpglLines(const TGrObj* previous, TLineOutput out) const {
  // SP only when the pen differs from the previous object's, or when this is the first object.
  if (!previous || previous->PenNumber != PenNumber) out.WriteLine(ltToolChange, "SP", PenNumber, ';');
  const TJobPoint point = ToJobPoint({X, Y});
  // The line is tied to this object, which WriteLine takes as non-const.
  auto* self = const_cast<TGrDrill*>(this);
  out.WriteLine(self, "PU ", TPointText{point, 4}, ';');
  out.WriteLine(self, "PD;");
}

void TGrDrill::SelectEditedLine(TCommandLineList& listBox) { listBox.SetItemIndex(listBox.IndexOfDrill(this)); }

}  // namespace strovex
