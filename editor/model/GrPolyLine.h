#pragma once

#include <memory>
#include <span>
#include <vector>

#include "editor/model/GrObj.h"
#include "editor/model/GrVertex.h"
#include "editor/model/VertexStore.h"

namespace strovex {

class TGrPolyLine : public TGrObj {
 public:
  explicit TGrPolyLine(TPolyLines* document) : TGrObj(document) {}

  int VertexCount() const { return static_cast<int>(FVertices.size()); }
  TGrVertex* Vertex(int index) const { return FVertices.at(static_cast<std::size_t>(index)); }
  // The vertices in path order, for walking all of them without an index check each.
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
  std::unique_ptr<TGrObj> CreateSameKind() const override;
  void ScaleAndShift(double sx, double sy, double shift) override;
  void AssignObject(TGrObj& source) override;
  void Offset(int n) override;
  TRealPoint GetLastPoint() const override;
  TRealPoint GetFirstPoint() const override;
  TObjectBounds RecalcBounds() override;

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
  TVertexStore FVertices;
};

}  // namespace strovex
