#pragma once

#include <memory>
#include <span>
#include <vector>

#include "editor/model/GrObj.h"
#include "editor/model/GrVertex.h"
#include "editor/model/PathBoxes.h"
#include "editor/model/VertexStore.h"

namespace strovex {

class TGrPolyLine : public TGrObj {
 public:
  explicit TGrPolyLine(TPolyLines* document) : TGrObj(document) {}

  int VertexCount() const { return static_cast<int>(FVertices.size()); }
  TGrVertex* Vertex(int index) const { return FVertices.at(static_cast<std::size_t>(index)); }
  // The vertices in path order, for walking all of them without an index check each (ForEach walks
  // them fastest).
  const TVertexStore& Vertices() const { return FVertices; }
  // Appends (index -1) or inserts a vertex; a point equal to the last vertex returns that vertex.
  TGrVertex* AddVertex(int index, double x, double y);
  // Appends a vertex without the duplicate check (job files repeat points on purpose).
  TGrVertex* AppendVertex(double x, double y);
  // Appends a vertex at each point, in order, without the duplicate check: many at a time.
  void AppendVertices(std::span<const TRealPoint> points);
  void ClearVertices();
  // Removes the vertices whose flag is set (one flag per vertex), keeping the order of the rest.
  void DeleteVertices(const std::vector<bool>& remove);
  // Reverses the vertex order in place; every vertex keeps its PenDown and manual commands.
  void ReverseVertices();
  void DeleteVertex(TGrVertex* vertex);
  int IndexOfVertex(const TGrVertex* vertex) const;
  TRealPoint GetPrevEditVertex(const TGrVertex* vertex) const;
  TGrVertex* GetNextEditVertex(const TGrVertex* vertex) const;

  void StretchToFrame(const TFrameStretch& frame) override;
  void MoveBy(double dx, double dy) override;
  void MoveAndPrint(double dx, double dy, TDrawingPrint& print) override;
  std::unique_ptr<TGrObj> CreateSameKind() const override;
  void ScaleAndShift(double sx, double sy, double shift) override;
  void AssignObject(TGrObj& source) override;
  void Offset(int n) override;
  TRealPoint GetLastPoint() const override;
  TRealPoint GetFirstPoint() const override;
  // The bounds of the vertices (no bounds with fewer than 2), and the control laid out from them. A
  // polyline of at least MinKeptBoundsVertices vertices keeps its bounds once they are taken, and keeps
  // them right as vertices are added and moved by its own operations; any other change of a vertex's
  // position (TGrVertex::SetX, SetY, AssignVertex) or a deletion makes the next call walk the vertices
  // again. So a huge drawing is walked once, not at every change of zoom or look at its bounds.
  TObjectBounds RecalcBounds() override;
  static constexpr int MinKeptBoundsVertices = 64;
  // The boxes of the runs of its segments (PathBoxes.h), for finding the segments near a point; made at
  // the first call after any change of the path, and kept until the next one. nullptr below
  // MinKeptBoundsVertices vertices: a short path is walked whole.
  const TPathBoxes* PathBoxes() const;

  void GenerateJobLines(const TGrObj* previous, TLineOutput out) override;
  void GenerateHpglLines(const TGrObj* previous, TLineOutput out) const override;
  // Keeps the command list current while a vertex is dragged or inserted.
  void UpdateVertexLines(TGrVertex* vertex);

 protected:
  void SelectEditedLine(TCommandLineList& listBox) override;

 private:
  // The vertex's manual commands before its move (a job-file move of `move` points), its PowerXYZ
  // command set or removed first.
  void EmitVertexCommands(TGrVertex& vertex, TJobPoint move, TLineOutput out) const;
  void UpdateOneVertexLine(TGrVertex* vertex, TCommandLineList& list);
  friend class TGrVertex;
  // The path changed (a vertex came, went or moved, or the order turned round): its boxes are dropped.
  void PathChanged() {
    if (FKeptBounds) FKeptBounds->Boxes.reset();
  }
  // A vertex's position changed other than through the polyline's operations.
  void VertexMoved() {
    PathChanged();
    if (FKeptBounds) FKeptBounds->Known = false;
  }
  // A long polyline's bounds, once known; widened as vertices are added.
  void KeepBounds(const TObjectBounds& bounds);
  void WidenKeptBounds(double x, double y);
  // Applies move to every vertex and takes the bounds in the same pass; then lays the control out.
  template <class Move>
  void MoveVertices(Move&& move);

  // With the bounds, the path's boxes once asked for.
  struct TKeptBounds {
    TObjectBounds Bounds;
    bool Known = false;
    std::unique_ptr<TPathBoxes> Boxes;
  };
  TVertexStore FVertices;
  // PathBoxes, though const, makes what is kept: it is taken from the vertices and changes with them.
  mutable std::unique_ptr<TKeptBounds> FKeptBounds;
};

}  // namespace strovex
