// The lines a polyline writes: job-file moves with the Z motion they need, or HPGL.
#include <cmath>

#include "editor/model/GrPolyLine.h"
#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {

namespace {

// "PowerXYZ x, y, z" as the writer puts it (manual commands join their values without blanks).
struct TPowerText {
  int X, Y, Z;
};

void AppendPiece(std::string& text, const TPowerText& power) { AppendPieces(text, "PowerXYZ ", power.X, ", ", power.Y, ", ", power.Z); }

}  // namespace

// Z motion. The segment between two vertices is cut when either end has PenDown, so the tool goes
// down before the first cut segment of a run and comes up after its last one. `depth` counts the
// points the tool is below the top; every lift returns exactly what was sent down, so the MoveZ
// lines of an object always sum to zero, also with several cut runs and with rounding.
// With a Z step the tool first moves to the approach height once and each plunge then goes down by
// the depth alone (the controller splits that depth into passes); after a lift to the top the next
// run approaches again, with its own ZStep line, so that every run is cut in passes.
void TGrPolyLine::GenerateJobLines(const TGrObj* previous, TLineOutput out) {
  const TEditorSettings& s = Document()->Settings();
  const bool xyPower = XYPower();
  const bool zPower = ZPower();
  const int pointsPerMm = Document()->PointsPerMm;
  const bool stepped = ZStep > 0;
  const int32_t approach = RoundToInt(std::fabs(pointsPerMm * static_cast<double>(ZToolOffset)));
  const int32_t cut = RoundToInt(std::fabs(pointsPerMm * ToolDepth));
  const int32_t plunge = stepped ? cut : RoundToInt(std::fabs((ToolDepth + static_cast<double>(ZToolOffset)) * pointsPerMm));
  const std::string auxName = LineText("Aux", s.AuxNearMoveZNumber);
  const std::string zStepLine = LineText(GetCommandById(cmdZStep).Name, ' ', FormatReal(8, ZStep));

  WriteToolChange(previous, out);
  if (OffsetCount != 1) out.WriteLine(ltObjectOffset, GetCommandById(cmdObjectOffset).Name, ' ', OffsetCount);

  int32_t depth = 0;      // points below the top after the lines written so far
  bool down = false;      // a cut run is open
  bool approached = false;
  auto moveZ = [&](int32_t points, int tag) {
    depth = RoundToInt(static_cast<double>(depth) + points);  // a depth beyond the file's integers raises
    out.WriteLine(tag, "MoveZ ", points);
  };
  auto approachLines = [&](int zPowerValue) {
    if (zPower) out.WriteLine(ltPower, TPowerText{0, 0, zPowerValue});
    moveZ(approach, ltMoveZ);
    approached = true;
  };
  auto lift = [&](int tag) {
    out.WriteLine(tag, "MoveZ -", depth);
    depth = 0;
    down = false;
    approached = false;
  };

  const int n = VertexCount();
  TJobPoint last = StartPoint(previous);
  TGrVertex* following = n > 0 ? FVertices[0] : nullptr;
  bool before = false;  // PenDown of the vertex before this one
  for (int i = 0; i < n; ++i) {
    TGrVertex& vertex = *following;
    following = i + 1 < n ? FVertices[static_cast<std::size_t>(i + 1)] : nullptr;
    const TJobPoint point = ToJobPoint({vertex.X, vertex.Y});
    const TJobPoint delta = JobMove(last, point);
    last = point;
    EmitVertexCommands(vertex, delta, out);
    out.WriteLine(&vertex, "MoveXY ", TPointText{delta, 5});

    if (i == 0 && stepped) {
      approachLines(n == 1 ? 1 : 0);
      if (s.UseAuxNearMoveZ) out.WriteLine(ltAux, auxName, " 1");
      out.WriteLine(ltZStep, zStepLine);
    }
    if (i >= n - 1) continue;

    const bool current = vertex.PenDown;
    const bool next = following->PenDown;
    const bool plungeHere = i == 0 ? (current || next) : (!before && !current && next);
    const bool liftHere = i > 0 && before && !current && !next;
    if (plungeHere) {
      if (zPower) out.WriteLine(ltPower, TPowerText{0, 0, 0});
      if (stepped && !approached) {
        moveZ(approach, ltMoveZ);
        approached = true;
        out.WriteLine(ltZStep, zStepLine);
      }
      moveZ(plunge, ltMoveZ);
      down = true;
      if (s.UseAuxNearMoveZ) out.WriteLine(ltAux, auxName, " 1");
    } else if (liftHere) {
      if (zPower) out.WriteLine(ltPower, TPowerText{0, 0, 0});
      if (s.UseAuxNearMoveZ) out.WriteLine(ltAux, auxName, " 0");
      lift(ltMoveZ);
    }
    if ((plungeHere || liftHere) && !xyPower && zPower) out.WriteLine(ltPower, TPowerText{0, 0, 0});
    before = current;
  }

  if (down || depth != 0) {
    if (zPower) out.WriteLine(ltPower, TPowerText{0, 0, 1});
    if (s.UseAuxNearMoveZ) out.WriteLine(ltAux, auxName, " 0");
    lift(ltFinalRetract);
    if (!xyPower && zPower) out.WriteLine(ltPower, TPowerText{0, 0, 0});
  }
}

// With XY power, a drive is powered for the move to the vertex when it moves; the vertex keeps that
// PowerXYZ manual command, and without XY power loses it. Then every manual command is written.
void TGrPolyLine::EmitVertexCommands(TGrVertex& vertex, TJobPoint move, TLineOutput out) const {
  EmitCommands(vertex.Commands, XYPower(), MovePower(move.X, move.Y, 0), out);
}

// HPGL draws a segment when either end vertex has PenDown, like the rest of the editor.
void TGrPolyLine::GenerateHpglLines(const TGrObj* previous, TLineOutput out) const {
  if (!previous || previous->PenNumber != PenNumber) out.WriteLine(ltToolChange, "SP", PenNumber, ';');
  for (int i = 0; i < VertexCount(); ++i) {
    TGrVertex* vertex = FVertices[static_cast<std::size_t>(i)];
    const bool drawn = i > 0 && (vertex->PenDown || FVertices[static_cast<std::size_t>(i - 1)]->PenDown);
    out.WriteLine(vertex, drawn ? "PD " : "PU ", TPointText{ToJobPoint({vertex->X, vertex->Y}), 5}, ';');
  }
}

void TGrPolyLine::UpdateOneVertexLine(TGrVertex* vertex, TCommandLineList& list) {
  const bool plot = Document()->IsPlotDialect();
  const bool xyPower = XYPower();
  const bool first = IndexOfVertex(vertex) == 0;
  // Vertex 0 moves from where the previous object left the tool, as in the full generation.
  const TJobPoint from = first ? StartPoint(Document()->PreviousObject(this)) : ToJobPoint(GetPrevEditVertex(vertex));
  const TJobPoint to = ToJobPoint({vertex->X, vertex->Y});
  const TJobPoint delta = JobMove(from, to);
  auto hpgl = [&] { return LineText(first ? "PU " : "PD ", TPointText{to, 0}, ';'); };
  auto move = [&] { return LineText("MoveXY ", TPointText{delta, 5}); };
  auto powerCommand = [&]() -> THandCommand& { return vertex->Commands.SetOrAddCommand(cmdPowerXYZ, MovePower(delta.X, delta.Y, 0)); };

  const int line = list.IndexOfVertex(vertex);
  if (line >= 0) {
    if (plot) {
      list.Lines[static_cast<std::size_t>(line)].Text = hpgl();
      return;
    }
    if (xyPower && line > 0) list.Lines[static_cast<std::size_t>(line - 1)].Text = powerCommand().GetText();
    list.Lines[static_cast<std::size_t>(line)].Text = move();
    return;
  }
  TGrVertex* next = GetNextEditVertex(vertex);
  if (!next) return;
  const int nextLine = list.IndexOfVertex(next);
  if (nextLine < 0) return;
  const int at = std::max(0, nextLine - next->Commands.Count());
  if (plot) {
    list.Lines.insert(list.Lines.begin() + at, {hpgl(), ltItem, vertex});
    return;
  }
  list.Lines.insert(list.Lines.begin() + at, {move(), ltItem, vertex});
  if (xyPower) list.Lines.insert(list.Lines.begin() + at, {powerCommand().GetText(), ltPower});
}

void TGrPolyLine::UpdateVertexLines(TGrVertex* vertex) {
  TCommandLineList* list = Document() ? Document()->CommandListBox : nullptr;
  if (!list || list->Count() == 0) return;
  TLineListUpdate update(list);
  UpdateOneVertexLine(vertex, *list);
  if (TGrVertex* next = GetNextEditVertex(vertex)) UpdateOneVertexLine(next, *list);
}

void TGrPolyLine::SelectEditedLine(TCommandLineList& listBox) {
  if (FVertices.empty()) return;
  TGrVertex* selected = View() ? View()->SelectedHandleVertex(*this) : nullptr;
  listBox.SetItemIndex(listBox.IndexOfVertex(selected ? selected : FVertices.front()));
}

}  // namespace strovex
