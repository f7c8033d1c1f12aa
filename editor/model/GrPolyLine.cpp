/*
 * Keeps a polyline's vertices in a TVertexStore and edits them: appending, inserting, deleting,
 * reversing, moving, scaling and stretching. Each edit first calls PathChanged or VertexMoved,
 * which drop the cached path boxes, and VertexMoved also marks the kept bounds unknown. Appends
 * and whole-path moves then widen or retake the bounds, so RecalcBounds can skip walking a long
 * path. In edit mode, single-vertex inserts and deletes also patch the document's command list and
 * tell the view which vertex changed.
 */
#include "editor/model/GrPolyLine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "editor/model/DrawingFingerprint.h"
#include "editor/model/PolyLines.h"

namespace strovex {

namespace {

// Bounds that every vertex widens.
TObjectBounds NoBounds() {
  // Minima start at the largest 32-bit int value and maxima at its negative, so the first Widen
  // sets all four edges to that point: widening with (3, 5) gives left and right 3, top and bottom
  // 5.
  constexpr double least = 2147483647.0, greatest = -2147483647.0;
  return {least, least, greatest, greatest};
}

void Widen(TObjectBounds& bounds, double x, double y) {
  bounds.Left = std::min(bounds.Left, x);
  bounds.Right = std::max(bounds.Right, x);
  bounds.Top = std::min(bounds.Top, y);
  bounds.Bottom = std::max(bounds.Bottom, y);
}

}  // namespace

void TGrPolyLine::KeepBounds(const TObjectBounds& bounds) {
  // Below MinKeptBoundsVertices nothing is kept, so RecalcBounds walks a short path every time.
  if (VertexCount() < MinKeptBoundsVertices) return;
  if (!FKeptBounds) FKeptBounds = std::make_unique<TKeptBounds>();
  FKeptBounds->Bounds = bounds;
  FKeptBounds->Known = true;
}

void TGrPolyLine::WidenKeptBounds(double x, double y) {
  // Unknown bounds stay unknown: widening them would give the bounds of the new points only.
  if (FKeptBounds && FKeptBounds->Known) Widen(FKeptBounds->Bounds, x, y);
}

TGrVertex* TGrPolyLine::AppendVertex(double x, double y) {
  // A vertex added at the end cannot shrink the bounds, so only the boxes are dropped, and known
  // bounds are widened.
  PathChanged();
  TGrVertex* vertex = FVertices.Insert(this, FVertices.size(), x, y);
  WidenKeptBounds(x, y);
  return vertex;
}

void TGrPolyLine::AppendVertices(std::span<const TRealPoint> points) {
  // The points are still at hand: the bounds come from them, not from another walk over the vertices.
  const bool empty = FVertices.empty();
  // An empty polyline starts from no bounds, so its bounds become those of the points; a non-empty
  // one with unknown bounds gets none, and the next RecalcBounds walks it.
  const bool widen = empty || (FKeptBounds && FKeptBounds->Known);
  TObjectBounds bounds = empty || !FKeptBounds ? NoBounds() : FKeptBounds->Bounds;
  VertexMoved();  // until all the points are in
  FVertices.Append(this, points);
  if (!widen) return;
  for (const TRealPoint& point : points) Widen(bounds, point.X, point.Y);
  KeepBounds(bounds);
}

TGrVertex* TGrPolyLine::AddVertex(int index, double x, double y) {
  // Only the last vertex is compared, whatever index is asked for; a duplicate returns it without
  // any change.
  if (!FVertices.empty() && FVertices.back()->X == x && FVertices.back()->Y == y) return FVertices.back();
  // A negative index, or one at or past the count, appends.
  const bool append = index < 0 || index >= VertexCount();
  PathChanged();
  TGrVertex* vertex = FVertices.Insert(this, append ? FVertices.size() : static_cast<std::size_t>(index), x, y);
  WidenKeptBounds(x, y);
  TPolyLines* document = Document();
  if (document && document->EditMode) {
    // A new vertex continues the pen state of the vertex it is inserted before.
    const int from = append ? 0 : index + 1;
    // When appending, the first vertex's PenDown is copied; when inserting at index, that of the
    // vertex now at index + 1.
    vertex->PenDown = FVertices[static_cast<std::size_t>(from)]->PenDown;
    UpdateVertexLines(vertex);
    if (IDocumentView* view = View()) view->VertexChanged(*vertex, true);
  }
  return vertex;
}

void TGrPolyLine::ClearVertices() {
  FVertices.Clear();
  FKeptBounds.reset();
}

void TGrPolyLine::DeleteVertices(const std::vector<bool>& remove) {
  // Deleting can shrink the bounds, so they are marked unknown.
  VertexMoved();
  FVertices.EraseFlagged(remove);
}

void TGrPolyLine::ReverseVertices() {
  PathChanged();
  // Reversing keeps the same points, so the bounds stay known.
  FVertices.Reverse();
}

int TGrPolyLine::IndexOfVertex(const TGrVertex* vertex) const {
  for (int i = 0; i < VertexCount(); ++i)
    if (FVertices[static_cast<std::size_t>(i)] == vertex) return i;
  return -1;
}

void TGrPolyLine::DeleteVertex(TGrVertex* vertex) {
  TPolyLines* document = Document();
  const bool editing = document && document->EditMode;
  TCommandLineList* list = editing ? document->CommandListBox : nullptr;
  if (list) {
    const int line = list->IndexOfVertex(vertex);
    // In edit mode a vertex must have its move line; without one this throws before anything is
    // removed.
    if (line < 0) throw std::runtime_error("DeleteVertex i < 0");
    // The move line and the manual-command lines that precede it.
    const int first = std::max(0, line - vertex->Commands.Count());
    TLineListUpdate update(list);
    list->Lines.erase(list->Lines.begin() + first, list->Lines.begin() + line + 1);
  }
  const int index = IndexOfVertex(vertex);
  if (index < 0) return;
  VertexMoved();
  FVertices.Erase(static_cast<std::size_t>(index));
  if (!editing || FVertices.empty()) return;
  TGrVertex* neighbour;
  // When the first vertex goes, the new first one starts with the tool up; otherwise the vertex
  // before the removed one is refreshed.
  if (index == 0) {
    neighbour = FVertices.front();
    neighbour->PenDown = false;
  } else {
    neighbour = FVertices[static_cast<std::size_t>(index - 1)];
  }
  // A pen-down neighbour has only its lines patched; a pen-up one makes the whole list regenerate.
  if (neighbour->PenDown)
    UpdateVertexLines(neighbour);
  else
    GenerateCommands(document->CommandListBox, nullptr);
  if (IDocumentView* view = View()) view->VertexChanged(*neighbour, true);
}

TRealPoint TGrPolyLine::GetPrevEditVertex(const TGrVertex* vertex) const {
  const int index = IndexOfVertex(vertex);
  if (index < 0) throw std::runtime_error("GetPrevEditVertex i < 0 !!!");
  if (index > 0) {
    const TGrVertex& previous = *FVertices[static_cast<std::size_t>(index - 1)];
    return {previous.X, previous.Y};
  }
  // Vertex 0 continues from where the document says the previous object ends; with no document or
  // no such point, from the origin.
  if (!Document()) return {};
  return Document()->EndPointUpTo(Document()->PreviousObject(this)).value_or(TRealPoint{});
}

TGrVertex* TGrPolyLine::GetNextEditVertex(const TGrVertex* vertex) const {
  if (FVertices.empty()) return nullptr;
  const int index = IndexOfVertex(vertex);
  if (index < 0) throw std::runtime_error("GetNextEditVertex i < 0 !!!");
  return index + 1 < VertexCount() ? FVertices[static_cast<std::size_t>(index + 1)] : nullptr;
}

TRealPoint TGrPolyLine::GetFirstPoint() const {
  if (FVertices.empty()) return {};
  return {FVertices.front()->X, FVertices.front()->Y};
}

TRealPoint TGrPolyLine::GetLastPoint() const {
  if (FVertices.empty()) return {};
  return {FVertices.back()->X, FVertices.back()->Y};
}

// The bounds are taken in the same pass (RecalcBounds would make a second one over a drawing that may
// hold millions of vertices).
template <class Move>
void TGrPolyLine::MoveVertices(Move&& move) {
  VertexMoved();  // until every vertex has moved
  TObjectBounds bounds = NoBounds();
  FVertices.ForEach([&](TGrVertex& vertex) {
    move(vertex);
    Widen(bounds, vertex.X, vertex.Y);
  });
  // The pass's bounds replace any kept ones; LayOut is skipped below 2 vertices, where
  // RecalcBounds gives no bounds.
  KeepBounds(bounds);
  if (VertexCount() >= 2) LayOut(bounds);
}

void TGrPolyLine::MoveBy(double dx, double dy) {
  MoveVertices([dx, dy](TGrVertex& vertex) {
    vertex.X += dx;
    vertex.Y += dy;
  });
}

void TGrPolyLine::MoveAndPrint(double dx, double dy, TDrawingPrint& print) {
  // The vertex count is announced first, then each vertex is added after it moves, in path order.
  print.BeginPolyLine(VertexCount());
  MoveVertices([dx, dy, &print](TGrVertex& vertex) {
    vertex.X += dx;
    vertex.Y += dy;
    print.Add(vertex);
  });
}

std::unique_ptr<TGrObj> TGrPolyLine::CreateSameKind() const { return std::make_unique<TGrPolyLine>(nullptr); }

void TGrPolyLine::ScaleAndShift(double sx, double sy, double shift) {
  const double zoom = Document() ? Document()->Zoom : 1.0;
  // The fixed point is the outline's top left inside the margin, in vertex units: with sx 0.9 and
  // ox 10, a vertex at 110 goes to 100 + shift.
  const double ox = (Left + Margin) / zoom;
  const double oy = (Top + Margin) / zoom;
  MoveVertices([=](TGrVertex& vertex) {
    vertex.X = (vertex.X - ox) * sx + ox + shift;
    vertex.Y = (vertex.Y - oy) * sy + oy + shift;
    vertex.UpdateHandle();
  });
}

void TGrPolyLine::Offset(int n) {
  if (n == 0) return;
  const double zoom = Document() ? Document()->Zoom : 1.0;
  const int pointsPerMm = Document() ? Document()->PointsPerMm : 0;
  const double d = pointsPerMm * ToolDiameter * std::abs(n) * zoom;
  const double w = Width - 2 * Margin;
  const double h = Height - 2 * Margin;
  // An outline with no width or height inside its margins is left alone; the scale factors would
  // divide by zero.
  if (w == 0 || h == 0) return;
  // Scaling the outline about its top left corner and shifting by half the change keeps it centred:
  // it shrinks (n > 0) or grows (n < 0) by |n| tool diameters in width and height.
  const double sx = n > 0 ? (w - d) / w : (w + d) / w;
  const double sy = n > 0 ? (h - d) / h : (h + d) / h;
  ScaleAndShift(sx, sy, pointsPerMm * ToolDiameter * n / 2);
  // The count is stored in eight bits, so it wraps modulo 256.
  OffsetCount = static_cast<uint8_t>(OffsetCount + n);
  TPolyLines* document = Document();
  if (document && document->EditMode) GenerateCommands(document->CommandListBox, nullptr);
  if (IDocumentView* view = View()) view->RepaintObject(*this);
}

void TGrPolyLine::StretchToFrame(const TFrameStretch& frame) {
  const double zoom = Document() ? Document()->Zoom : 1.0;
  MoveVertices([&](TGrVertex& vertex) {
    // Mapped in screen units, then back: at zoom 1, with old left 0 and width 100 and new left 50
    // and width 200, X 10 becomes 70.
    vertex.X = ((vertex.X * zoom - frame.OldLeft) * frame.NewWidth / frame.OldWidth + frame.NewLeft) / zoom;
    vertex.Y = ((vertex.Y * zoom - frame.OldTop) * frame.NewHeight / frame.OldHeight + frame.NewTop) / zoom;
  });
}

void TGrPolyLine::AssignObject(TGrObj& source) {
  auto* polyline = dynamic_cast<TGrPolyLine*>(&source);
  if (!polyline) throw std::runtime_error("TGrPolyLine.Assign: Assign source parameter is not TGrPolyline!");
  TGrObj::AssignObject(source);
  // Refreshes the source's power commands before they are copied.
  polyline->GenerateCommands(nullptr, nullptr);
  FVertices.Reserve(FVertices.size() + polyline->FVertices.size());
  for (auto it = polyline->FVertices.rbegin(); it != polyline->FVertices.rend(); ++it)
    AppendVertex((*it)->X, (*it)->Y)->AssignVertex(**it);
}

const TPathBoxes* TGrPolyLine::PathBoxes() const {
  if (VertexCount() < MinKeptBoundsVertices) return nullptr;
  // The boxes are made lazily on the first call and dropped by PathChanged; a const call can
  // create them because FKeptBounds is mutable.
  if (!FKeptBounds) FKeptBounds = std::make_unique<TKeptBounds>();
  if (!FKeptBounds->Boxes) FKeptBounds->Boxes = std::make_unique<TPathBoxes>(FVertices);
  return FKeptBounds->Boxes.get();
}

TObjectBounds TGrPolyLine::RecalcBounds() {
  // Fewer than two vertices give no bounds and no layout.
  if (VertexCount() < 2) return NoBounds();
  TObjectBounds bounds = NoBounds();
  if (FKeptBounds && FKeptBounds->Known) {
    bounds = FKeptBounds->Bounds;
  } else {
    FVertices.ForEach([&bounds](const TGrVertex& vertex) { Widen(bounds, vertex.X, vertex.Y); });
    // KeepBounds stores these only for a long path.
    KeepBounds(bounds);
  }
  LayOut(bounds);
  return bounds;
}

}  // namespace strovex
