#pragma once
// The edit frame of a document: it draws the one object in edit mode and, for a polyline, keeps one
// drag handle per vertex (handle i belongs to vertex i). A right click on a segment away from the
// vertices inserts a vertex there; a vertex is deleted through a posted request, so that the menu or
// action that asked for it has finished first.

#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/model/GrObj.h"
#include "editor/view/InternalGraphicControl.h"

namespace strovex {

class TVectorsView;
class TRealVertex;
class TGrVertex;

class TGrEdits : public TInternalGraphicControl {
 public:
  explicit TGrEdits(TVectorsView& view);
  ~TGrEdits() override;

  TGrObj* EditedObject() const { return FEditedObject; }
  // The last hit test: where a vertex would be inserted (the segment's end vertex), the point in
  // document points, and what was hit (hkNothing, hkSegment, hkVertex).
  int HitIndex = 0;
  double HitX = 0;
  double HitY = 0;
  uint8_t HitKind = 0;

  // Puts an object into the frame (nullptr takes the edited one out; it lays itself out again).
  void SetObject(TGrObj* object);
  // Forgets the edited object without touching it: it is being freed.
  void Drop();
  // Creates hidden vertex handles until there are `count`.
  void EnsureHandles(int count);
  // Places the edited polyline's handles, shows them in front, and fits the frame around them.
  void ShowHandles();
  // The vertices take their handles' points and the frame fits around them.
  void ApplyHandles();
  // The handles take their vertices' points (after a zoom or a change of the object) and the frame fits.
  void FollowObject();
  void Refresh();
  void Hide() { SetVisible(false); }

  int HandleCount() const { return static_cast<int>(FHandles.size()); }
  TRealVertex* Handle(int index) const { return FHandles.at(static_cast<std::size_t>(index)).get(); }
  TRealVertex* HandleOf(const TGrVertex* vertex) const;
  // The vertex of the selected handle, or nullptr.
  TGrVertex* SelectedVertex() const;
  void BringHandlesToFront();

  // Deletes the vertex once the current event has been handled (a polyline keeps at least 2).
  void RequestDelete(TGrVertex* vertex);
  void DeleteVertex(TGrVertex* vertex);
  // Inserts a vertex at HitIndex, at (HitX, HitY), and selects its handle.
  void InsertVertex();
  // A vertex of the edited polyline moved, was inserted or lost a neighbour: its handle follows.
  void VertexChanged(TGrVertex& vertex, bool select);

  void Paint(QPainter& painter) override;
  // In the arrow mode: on a segment of the edited polyline away from its vertices, or a drill's square.
  bool HitTest(int x, int y) override;
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void MouseMove(Qt::MouseButtons buttons, int x, int y) override;

 private:
  // Vertex i gets handle i; handles beyond the vertex count are hidden.
  void Bind();
  bool Bound(const TGrVertex& vertex) const { return FByVertex.contains(&vertex); }
  void ApplyEditHandles();

  TVectorsView& FView;
  TGrObj* FEditedObject = nullptr;
  std::vector<std::unique_ptr<TRealVertex>> FHandles;
  std::unordered_map<const TGrVertex*, TRealVertex*> FByVertex;
};

}  // namespace strovex
