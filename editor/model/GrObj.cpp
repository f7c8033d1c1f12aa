/*
 * Shared behaviour of drawing objects. Tool setters repaint through the document's view. LayOut
 * turns bounds in points into a pixel control rectangle and hands it to the view. GenerateCommands
 * picks the dialect and writes lines after the previous object. The remaining helpers give job
 * writers tool changes, power commands and rounded job points, so every kind writes moves the same
 * way. Without a document, view calls are skipped.
 */
#include "editor/model/GrObj.h"

#include <cmath>

#include "editor/model/DrawingFingerprint.h"
#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"

namespace strovex {

TGrObj::TGrObj(TPolyLines* document) : FDocument(document) {}

IDocumentView* TGrObj::View() const { return FDocument ? FDocument->View() : nullptr; }

void TGrObj::Repaint() {
  if (IDocumentView* view = View()) view->RepaintObject(*this);
}

void TGrObj::SetToolNumber(uint8_t value) {
  ToolNumber = value;
  Repaint();
}

void TGrObj::SetColor(TColor value) {
  Color = value;
  Repaint();
}

void TGrObj::SetPenNumber(int value) {
  PenNumber = value;
  Repaint();
}

void TGrObj::SetToolDiameter(double value) {
  ToolDiameter = value;
  Repaint();
}

void TGrObj::SetFlags(uint8_t value) {
  // The selected and dragging bits do not change how an object is drawn, except by the edit frame:
  // selecting a whole drawing repaints nothing.
  const bool shows = IsEditing() || (value & ofEditing);
  Flags = value;
  if (shows) Repaint();
}

void TGrObj::AssignObject(TGrObj& source) {
  Margin = source.Margin;
  ToolNumber = source.ToolNumber;
  ToolDiameter = source.ToolDiameter;
  Color = source.Color;
  PenNumber = source.PenNumber;
  ToolDepth = source.ToolDepth;
  ZToolOffset = source.ZToolOffset;
  // Flags are copied too, so a copy keeps the source's editing and selection bits.
  Flags = source.Flags;
}

void TGrObj::Offset(int) {}

void TGrObj::MoveAndPrint(double dx, double dy, TDrawingPrint& print) {
  MoveBy(dx, dy);
  print.Add(*this);
}

void TGrObj::LayOut(const TObjectBounds& bounds) {
  const double zoom = FDocument ? FDocument->Zoom : 1.0;
  const int pointsPerMm = FDocument ? FDocument->PointsPerMm : 0;
  // Example: 40 points per mm, a 0.1 mm tool and zoom 1 give 4 + 5 = 9 px of margin.
  Margin = RoundToInt(pointsPerMm * ToolDiameter * zoom + 5);
  const int left = RoundToInt(bounds.Left * zoom), right = RoundToInt(bounds.Right * zoom);
  const int top = RoundToInt(bounds.Top * zoom), bottom = RoundToInt(bounds.Bottom * zoom);
  // Summed as reals and converted through the checked rounding: a frame beyond the integer range
  // raises instead of wrapping.
  Width = RoundToInt(std::fabs(static_cast<double>(right) - left) + 2.0 * Margin);
  Height = RoundToInt(std::fabs(static_cast<double>(bottom) - top) + 2.0 * Margin);
  Top = RoundToInt(static_cast<double>(top) - Margin);
  Left = RoundToInt(static_cast<double>(left) - Margin);
  IDocumentView* view = View();
  // An object in the edit frame is not placed while the document is in edit mode.
  if (view && !(FDocument->EditMode && IsEditing())) view->PlaceObject(*this);
}

void TGrObj::SetEditing(bool on) {
  if (on)
    Flags = ofEditing;
  else
    Flags &= static_cast<uint8_t>(~ofEditing);
  // Without a document, only the flag changes.
  if (!FDocument) return;
  if (IDocumentView* view = View()) view->EditingChanged(*this, on);
  if (on) FDocument->Selects.Add(this, false);
  // The object's lines replace the document's command list.
  GenerateCommands(FDocument->CommandListBox, nullptr);
}

std::string TGrObj::GenerateCommands(TCommandLineList* listBox, TCommandLineList* strings) {
  if (!FDocument) return {};
  TCommandLineList scratch;
  TCommandLineList& target = strings ? *strings : listBox ? *listBox : scratch;
  {
    // The update bracket closes at the end of this block, before the text is read back.
    TLineListUpdate update(&target);
    if (listBox) {
      // Only a list box is emptied; lines written into strings are appended after what it already
      // holds.
      target.Lines.clear();
      target.ItemIndex = -1;
    }
    const TGrObj* previous = FDocument->PreviousObject(this);
    if (FDocument->IsPlotDialect())
      GenerateHpglLines(previous, target.Lines);
    else
      GenerateJobLines(previous, target.Lines);
  }
  std::string text;
  for (const TCommandLine& line : target.Lines) AppendPieces(text, line.Text, "\r\n");
  // In edit mode, the list box's selection moves to the object's edited line.
  if (listBox && FDocument->EditMode) SelectEditedLine(*listBox);
  return text;
}

void TGrObj::WriteToolChange(const TGrObj* previous, TLineOutput out) const {
  if (!previous || previous->ToolNumber != ToolNumber) out.WriteLine(ltToolChange, "ChangeTool ", ToolNumber);
}

bool TGrObj::XYPower() const {
  const TEditorSettings& s = FDocument->Settings();
  return s.cUsePower && (s.cPowerX || s.cPowerY);
}

bool TGrObj::ZPower() const {
  const TEditorSettings& s = FDocument->Settings();
  return s.cUsePower && s.cPowerZ;
}

std::array<double, 3> TGrObj::MovePower(int32_t dx, int32_t dy, double z) const {
  const TEditorSettings& s = FDocument->Settings();
  // Example: a move of (0, 12) with both X and Y power on gives X 0 and Y 1.
  return {s.cPowerX && dx != 0 ? 1.0 : 0.0, s.cPowerY && dy != 0 ? 1.0 : 0.0, z};
}

void TGrObj::EmitCommands(TAdditionalList& commands, bool power, const std::array<double, 3>& values, TLineOutput out) {
  if (power)
    commands.SetCommand(cmdPowerXYZ, values, TNewCommandPlace::Added);
  else
    commands.RemoveCommand(cmdPowerXYZ);
  commands.ForEachText([&out](uint8_t id, std::string_view text) { out.WriteLine(id == cmdPowerXYZ ? ltPower : ltManual, text); });
}

TJobPoint TGrObj::ToJobPoint(const TRealPoint& point) const {
  // Y is flipped: a page 1000 points high puts Y 200 at job Y 800.
  return {RoundToInt(point.X), RoundToInt(FDocument->PageHeight - point.Y)};
}

TJobPoint TGrObj::StartPoint(const TGrObj* previous) const {
  const std::optional<TRealPoint> end = FDocument->EndPointUpTo(previous);
  return end ? ToJobPoint(*end) : TJobPoint{0, 0};
}

TJobPoint JobMove(TJobPoint from, TJobPoint to) {
  // Subtracted as doubles so the difference cannot wrap; RoundToInt raises when it leaves the
  // 32-bit range.
  return {RoundToInt(static_cast<double>(to.X) - from.X), RoundToInt(static_cast<double>(to.Y) - from.Y)};
}

}  // namespace strovex
