/*
 * Keeps the command list's action states and edits in step with its line list. The list's change
 * and current-line callbacks are routed through ListChanged and CurrentLineChanged, which
 * recompute which actions apply. Each action reads the current line, changes the edited vertex,
 * drill point or its manual commands, and asks the host for the drawing-side work. Manual-command
 * lines sit directly above the object line that owns them, which is how owners and command
 * positions are found. Without a document set, moves do nothing and the object count is 0.
 */
#include "editor/ui/TCommandListEditor.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "editor/model/EditorFunctions.h"
#include "editor/model/PolyLines.h"
#include "editor/ui/SelectionProperties.h"
#include "platform/AsciiText.h"

namespace strovex {
namespace {

// The most characters of the second number that are read.
constexpr std::size_t MaxNumberText = 250;

// Null for any index outside the list, including -1 for no current line.
const TCommandLine* LineAt(const TCommandLineList& lines, int index) {
  return index >= 0 && index < lines.Count() ? &lines.Lines[static_cast<std::size_t>(index)] : nullptr;
}

// Callers pass only lines found by IsObjectLine or FindOwnerLine, which have a vertex or a drill
// point.
TAdditionalList& CommandsOf(const TCommandLine& objectLine) {
  return objectLine.Vertex ? objectLine.Vertex->Commands : objectLine.Drill->Commands;
}

}  // namespace

TCommandListEditor::TCommandListEditor(TCommandLineList& lines, ICommandListHost& host) : FLines(lines), FHost(host) {
  // The callbacks capture this; the destructor clears them so the list, which outlives the editor,
  // does not call into it afterwards.
  FLines.OnChange = [this] { ListChanged(); };
  FLines.OnItemIndexChange = [this] { CurrentLineChanged(FLines.ItemIndex); };
}

TCommandListEditor::~TCommandListEditor() {
  FLines.OnChange = nullptr;
  FLines.OnItemIndexChange = nullptr;
}

void TCommandListEditor::ListChanged() {
  // A refilled list may be shorter than the old current index, so that index is dropped to -1
  // before the actions are recomputed.
  if (FLines.ItemIndex >= FLines.Count()) FLines.ItemIndex = -1;
  if (OnListChanged) OnListChanged();
  CurrentLineChanged(FLines.ItemIndex);
}

// Every way of moving the current line ends here, as the list's selection messages did: the actions
// follow the line's kind, and a vertex line selects its handle on the drawing.
void TCommandListEditor::CurrentLineChanged(int index) {
  // An index past the end is ignored. An index of -1 turns every action off, since it is neither
  // an object line nor a manual line.
  if (index >= FLines.Count()) return;
  const TCommandLine* line = LineAt(FLines, index);
  FChangeOneCmd = index >= 0 && IsObjectLine(index);
  if (line && line->Vertex) FHost.SelectVertexHandle(*line->Vertex);
  FDeleteOneLine = FChangeOneCmd || IsManualLine(index);
  // Adding a manual command is offered only on object lines in the job dialect.
  FAddHand = FChangeOneCmd && FJobDialect;
  FAddOneVertex = FChangeOneCmd;
  if (OnCurrentChanged) OnCurrentChanged(index);
}

void TCommandListEditor::SetDialect(bool job) {
  FJobDialect = job;
  // The lines are written again only in edit mode with an edited object.
  if (FDocument && FDocument->EditMode)
    if (TGrObj* edited = FDocument->EditedObject()) edited->GenerateCommands(&FLines, nullptr);
  // FAddOneVertex still says whether the current line is an object line, so the manual-command
  // action follows the new dialect without reading the line again.
  FAddHand = FJobDialect && FAddOneVertex;
}

int TCommandListEditor::ObjectCount() const { return FDocument ? FDocument->Count() : 0; }

bool TCommandListEditor::IsObjectLine(int index) const {
  const TCommandLine* line = LineAt(FLines, index);
  return line && line->Tag == ltItem && (line->Vertex || line->Drill);
}

bool TCommandListEditor::IsManualLine(int index) const {
  const TCommandLine* line = LineAt(FLines, index);
  return line && line->Tag == ltManual;
}

void TCommandListEditor::SelectLine(int index) {
  if (index >= FLines.Count()) return;
  // Reselecting the current line calls CurrentLineChanged directly, so the actions and the view
  // are refreshed even though the index does not change.
  if (index == FLines.ItemIndex)
    CurrentLineChanged(index);
  else
    FLines.SetItemIndex(index);
}

int TCommandListEditor::FindOwnerLine(int index) const {
  for (int i = std::max(index, 0); i < FLines.Count(); ++i)
    if (IsObjectLine(i)) return i;
  throw std::runtime_error("Not found owner vertex!!!");
}

TListKeyAction TCommandListEditor::KeyAction(TListKey key, bool ctrl) const {
  const int index = FLines.ItemIndex;
  if (!LineAt(FLines, index)) return TListKeyAction::None;
  const bool objectLine = IsObjectLine(index);
  switch (key) {
    case TListKey::Enter:
      return objectLine ? TListKeyAction::ChangeOneCmd : TListKeyAction::None;
    case TListKey::Insert:
      if (!objectLine) return TListKeyAction::None;
      return ctrl ? TListKeyAction::AddHand : TListKeyAction::AddOneVertex;
    case TListKey::Delete:
      return objectLine || IsManualLine(index) ? TListKeyAction::DeleteOneLine : TListKeyAction::None;
  }
  return TListKeyAction::None;
}

std::optional<TInPlaceEdit> TCommandListEditor::BeginEdit() {
  const TCommandLine* line = LineAt(FLines, FLines.ItemIndex);
  if (!line) return std::nullopt;
  FChangeOneCmd = IsObjectLine(FLines.ItemIndex);
  if (!FChangeOneCmd) {
    FHost.Beep();
    return std::nullopt;
  }
  FEditing = true;
  TInPlaceEdit edit;
  // Example: "MoveXY 10, -5" gives the name "MoveXY " and the text "10, -5". A line with no blank
  // is all name with empty text.
  const std::size_t blank = line->Text.find(' ');
  edit.Name = blank == std::string::npos ? line->Text : line->Text.substr(0, blank + 1);
  edit.Text = blank == std::string::npos ? std::string() : std::string(TrimText(std::string_view(line->Text).substr(blank + 1)));
  edit.Mask = MoveEditMask;
  if (!FJobDialect) edit.Suffix = ";";
  return edit;
}

void TCommandListEditor::ApplyEdit(std::string_view text) {
  // In the HPGL dialect the typed text is dropped.
  if (!FJobDialect) return;
  const std::string trimmed(TrimText(text));
  const std::size_t comma = trimmed.find(',');
  const std::string first = trimmed.substr(0, comma);
  // Example: "12, -3" gives first "12" and second " -3", each trimmed before conversion. At most
  // 250 characters after the comma are kept.
  const std::string second = comma == std::string::npos ? std::string() : trimmed.substr(comma + 1, MaxNumberText);
  int dx = 0, dy = 0;
  // Both numbers are converted before MoveEditedPoint runs, so a bad second number leaves the
  // point unmoved.
  try {
    dx = StrToInt(TrimText(first));
    dy = StrToInt(TrimText(second));
  } catch (const std::exception& e) {
    throw std::runtime_error("(KF mode) Error converting parameters \"" + trimmed + "\" to integers\r\n" + e.what());
  }
  MoveEditedPoint(dx, dy);
}

// The typed move is taken from the job point the line's move starts at, so that the line written
// afterwards reads exactly as typed (the writer rounds each point before it takes differences).
void TCommandListEditor::MoveEditedPoint(int dx, int dy) {
  const TCommandLine* line = LineAt(FLines, FLines.ItemIndex);
  if (!line || !FDocument || !IsObjectLine(FLines.ItemIndex)) return;
  auto place = [&](TJobPoint from) {
    // Job Y grows upward and document Y downward, so the new Y is PageHeight minus the moved job
    // Y. Example: from (100, 40), a move of (5, 10) on a page 297 high gives (105, 247).
    return TRealPoint{static_cast<double>(from.X) + dx, FDocument->PageHeight - (static_cast<double>(from.Y) + dy)};
  };
  if (TGrVertex* vertex = line->Vertex) {
    TGrPolyLine& polyline = *vertex->Owner();
    // The first vertex moves from where the previous object leaves the tool; each later vertex
    // moves from the previous edit vertex.
    const TJobPoint from = polyline.IndexOfVertex(vertex) == 0 ? polyline.StartPoint(FDocument->PreviousObject(&polyline))
                                                               : polyline.ToJobPoint(polyline.GetPrevEditVertex(vertex));
    const TRealPoint to = place(from);
    vertex->SetX(to.X);
    vertex->SetY(to.Y);
    vertex->UpdateHandle();
    polyline.RecalcBounds();
    FHost.EditedObjectMoved(polyline);
    // The vertex's lines are rewritten after the host has moved the handles for the new position.
    polyline.UpdateVertexLines(vertex);
    return;
  }
  TGrDrill& drill = *line->Drill;
  const TRealPoint to = place(drill.StartPoint(FDocument->PreviousObject(&drill)));
  drill.X = to.X;
  drill.Y = to.Y;
  drill.RecalcBounds();
  FHost.EditedObjectMoved(drill);
  // A drill point writes all its lines again.
  drill.GenerateCommands(&FLines, nullptr);
}

void TCommandListEditor::DeleteLine() {
  const int index = FLines.ItemIndex;
  const TCommandLine* line = LineAt(FLines, index);
  if (!line) return;
  FDeleteOneLine = IsObjectLine(index) || IsManualLine(index);
  if (!FDeleteOneLine) {
    FHost.Beep();
    return;
  }
  if (IsManualLine(index)) {
    const int owner = FindOwnerLine(index);
    TAdditionalList& commands = CommandsOf(FLines.Lines[static_cast<std::size_t>(owner)]);
    commands.DeleteCommand(commands.Count() - (owner - index));
    TLineListUpdate update(&FLines);
    FLines.Lines.erase(FLines.Lines.begin() + index);
  } else if (TGrVertex* vertex = line->Vertex) {
    TGrPolyLine* polyline = vertex->Owner();
    // A polyline keeps at least 2 vertices, so with only 2 the window's deletion of the selected
    // objects is asked for instead.
    if (polyline->VertexCount() < 3) {
      FHost.DeleteSelectedObjects();
    } else {
      // The vertex goes once this action has returned; by then the operator may have deleted it (or
      // its object) another way, so the request checks that it still belongs to the edited polyline.
      FHost.Post([this, polyline, vertex] {
        if (!FDocument || !FDocument->EditMode || FDocument->EditedObject() != polyline) return;
        if (polyline->IndexOfVertex(vertex) < 0) return;
        FHost.DeleteVertex(*polyline, *vertex);
      });
    }
  } else {
    FHost.DeleteSelectedObjects();
  }
  // Selecting the same index again refreshes the actions for whatever line now sits there; an
  // index past the end is ignored.
  SelectLine(index);
}

bool TCommandListEditor::AddVertex() {
  const int index = FLines.ItemIndex;
  if (!LineAt(FLines, index)) return false;
  if (!IsObjectLine(index)) {
    FHost.Beep();
    return false;
  }
  const TCommandLine& line = FLines.Lines[static_cast<std::size_t>(index)];
  if (TGrVertex* vertex = line.Vertex) {
    TGrPolyLine& polyline = *vertex->Owner();
    if (polyline.VertexCount() < 2) {
      FHost.Beep();
      return false;
    }
    int d = polyline.IndexOfVertex(vertex);
    // For the last vertex the segment before it is split. Example: vertices (0,0) and (10,4) with
    // the last one current gives d = 0 and a new vertex at index 1 at (5,2).
    if (d == polyline.VertexCount() - 1) --d;
    const TGrVertex& a = *polyline.Vertex(d);
    const TGrVertex& b = *polyline.Vertex(d + 1);
    FHost.InsertVertex(polyline, d + 1, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
  }
  return true;
}

void TCommandListEditor::AddHandCommand(const THandCommandChoice& choice) {
  if (FLines.Count() == 0) return;
  // An empty list returns before this check, so a bad value there raises nothing.
  if (choice.Value == -1) throw std::runtime_error("Uncorrect command value");
  const int index = FLines.ItemIndex;
  if (!IsObjectLine(index)) {
    FHost.Beep();
    return;
  }
  TAdditionalList& commands = CommandsOf(FLines.Lines[static_cast<std::size_t>(index)]);
  const double value = choice.Value;
  const THandCommand& command = commands.AddCommand(choice.CommandId, std::span<const double>(&value, 1));
  const int n = commands.Count();
  const int at = index - n + 1;
  {
    TLineListUpdate update(&FLines);
    FLines.Lines.insert(FLines.Lines.begin() + at, TCommandLine{command.GetText(), ltManual});
    // The insertion pushes the owner one line down, so the current index follows it before the new
    // line is selected.
    FLines.ItemIndex = index + 1;
  }
  SelectLine(at);
}

}  // namespace strovex
