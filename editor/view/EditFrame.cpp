/*
 * Runs the edit frame around the one object being edited. For a polyline it owns a pool of
 * TRealVertex handles: Bind pairs handle i with vertex i, and FByVertex maps each vertex back to
 * its handle. EnsureHandles creates handles as needed, and leaving an object only hides and
 * unbinds them; DeleteVertex is the one place that frees a handle. ApplyEditHandles writes handle
 * points into the vertices and fits the frame around them, while FollowObject and VertexChanged
 * copy vertex points into the handles. A drill has no handles, and the frame simply takes the
 * drill's bounds.
 */
#include "editor/view/EditFrame.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

#include "editor/model/PolyLines.h"
#include "editor/view/ObjectHitTest.h"
#include "editor/view/ObjectPainter.h"
#include "editor/view/RealVertex.h"
#include "editor/view/VectorsView.h"

namespace strovex {

namespace {

// The hourglass while many handles are made; the default cursor returns also after a failure.
class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

TGrEdits::TGrEdits(TVectorsView& view) : FView(view) { SetVisible(false); }

TGrEdits::~TGrEdits() = default;

void TGrEdits::SetObject(TGrObj* object) {
  // The handles are unbound before FEditedObject is cleared, and RecalcBounds runs only after the
  // clearing.
  if (!object && FEditedObject) {
    TGrObj* previous = FEditedObject;
    if (auto* polyline = dynamic_cast<TGrPolyLine*>(previous)) {
      // Only the handles the old polyline used are touched, because Bind already hid and unbound
      // the others.
      const int n = std::min(polyline->VertexCount(), HandleCount());
      for (int i = 0; i < n; ++i) {
        FHandles[static_cast<std::size_t>(i)]->SetVisible(false);
        FHandles[static_cast<std::size_t>(i)]->Vertex = nullptr;
      }
      FByVertex.clear();
    }
    FEditedObject = nullptr;
    previous->RecalcBounds();
  }
  FEditedObject = object;
  if (!object) {
    Hide();
    return;
  }
  // A drill skips Bind, so ShowHandles only fits the frame to it.
  if (dynamic_cast<TGrPolyLine*>(object)) Bind();
  ShowHandles();
}

// Unlike SetObject(nullptr), this calls nothing on the edited object and unbinds every handle in
// the pool.
void TGrEdits::Drop() {
  for (auto& handle : FHandles) {
    handle->SetVisible(false);
    handle->Vertex = nullptr;
  }
  FByVertex.clear();
  FEditedObject = nullptr;
  Hide();
}

// The pool only grows: with 3 handles and count 5, two hidden handles are appended, each attached
// to the view.
void TGrEdits::EnsureHandles(int count) {
  if (HandleCount() >= count) return;
  TBusyCursor busy;
  FHandles.reserve(static_cast<std::size_t>(count));
  while (HandleCount() < count) {
    auto handle = std::make_unique<TRealVertex>(FView, *this, 0, 0);
    handle->SetVisible(false);
    handle->SetParent(&FView);
    FHandles.push_back(std::move(handle));
  }
}

void TGrEdits::Bind() {
  auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject);
  if (!polyline) return;
  const int n = polyline->VertexCount();
  EnsureHandles(n);
  FByVertex.clear();
  FByVertex.reserve(static_cast<std::size_t>(n));
  // Every handle is visited, so handles left over from a longer polyline are hidden and unbound,
  // and FByVertex is rebuilt from scratch.
  for (int i = 0; i < HandleCount(); ++i) {
    TRealVertex& handle = *FHandles[static_cast<std::size_t>(i)];
    if (i < n) {
      TGrVertex* vertex = polyline->Vertex(i);
      handle.Vertex = vertex;
      // Handle points are document points, the same units as the vertex; zoom is applied only when
      // the frame is fitted.
      handle.X = vertex->X;
      handle.Y = vertex->Y;
      FByVertex.emplace(vertex, &handle);
    } else {
      handle.Vertex = nullptr;
      handle.SetVisible(false);
    }
  }
}

void TGrEdits::ShowHandles() {
  if (!FEditedObject) return;
  if (auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject)) {
    const int n = polyline->VertexCount();
    EnsureHandles(n);
    // The loop runs backwards, so handle 0 is brought to front last and ends up frontmost among
    // the newly shown handles.
    for (int i = n - 1; i >= 0; --i) {
      TRealVertex& handle = *FHandles[static_cast<std::size_t>(i)];
      handle.UpdatePosition();
      if (!handle.Visible()) {
        handle.SetVisible(true);
        handle.BringToFront();
      }
    }
  }
  // This runs after the loop because ApplyEditHandles counts only visible handles.
  ApplyEditHandles();
  Invalidate();
}

void TGrEdits::ApplyHandles() {
  if (!FEditedObject) return;
  ApplyEditHandles();
  SetVisible(true);
  Invalidate();
}

void TGrEdits::FollowObject() {
  auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject);
  if (polyline) {
    // If the vertex count differs from the bound count, vertices came or went, so the handles are
    // rebound before FHandles is indexed by vertex.
    if (static_cast<int>(FByVertex.size()) != polyline->VertexCount()) Bind();
    for (int i = 0; i < polyline->VertexCount(); ++i) {
      TRealVertex& handle = *FHandles[static_cast<std::size_t>(i)];
      handle.X = polyline->Vertex(i)->X;
      handle.Y = polyline->Vertex(i)->Y;
      handle.UpdatePosition();
    }
  }
  // The vertices then take back the same points, and the frame is refitted and shown.
  ApplyHandles();
}

void TGrEdits::Refresh() {
  if (FEditedObject)
    ApplyHandles();
  else
    Hide();
}

void TGrEdits::ApplyEditHandles() {
  TPolyLines* document = FView.Document();
  if (!document || !FEditedObject) return;
  // A drill's frame is exactly its own recalculated bounds.
  if (auto* drill = dynamic_cast<TGrDrill*>(FEditedObject)) {
    drill->RecalcBounds();
    SetBounds(drill->Left, drill->Top, drill->Width, drill->Height);
    return;
  }
  auto* polyline = static_cast<TGrPolyLine*>(FEditedObject);
  const int n = polyline->VertexCount();
  // With fewer than two vertices, neither the vertices nor the frame change.
  if (n < 2) return;
  // These extreme starting values make the first counted handle set both corners of the box.
  double least[2] = {2147483647.0, 2147483647.0}, greatest[2] = {-2147483647.0, -2147483647.0};
  for (int i = 0; i < n && i < HandleCount(); ++i) {
    const TRealVertex& handle = *FHandles[static_cast<std::size_t>(i)];
    // A hidden or unbound handle neither moves a vertex nor widens the box.
    if (!handle.Visible() || !handle.Vertex) continue;
    handle.Vertex->SetX(handle.X);
    handle.Vertex->SetY(handle.Y);
    least[0] = std::min(least[0], handle.X);
    least[1] = std::min(least[1], handle.Y);
    greatest[0] = std::max(greatest[0], handle.X);
    greatest[1] = std::max(greatest[1], handle.Y);
  }
  const double zoom = document->Zoom;
  const double lx = least[0] * zoom, ly = least[1] * zoom, gx = greatest[0] * zoom, gy = greatest[1] * zoom;
  // Example: PointsPerMm 10, ToolDiameter 0.5 and zoom 2 give a margin of 15 pixels. Handles
  // spanning x from 10 to 60 then give a left edge of 20 - 15 = 5 and a width of 100 + 30 = 130.
  polyline->Margin = RoundToInt(document->PointsPerMm * polyline->ToolDiameter * zoom + 5);
  const int margin = polyline->Margin;
  SetBounds(RoundToInt(lx - margin), RoundToInt(ly - margin), RoundToInt(std::fabs(gx - lx) + 2.0 * margin),
            RoundToInt(std::fabs(gy - ly) + 2.0 * margin));
}

// Returns nullptr for a vertex that has no bound handle.
TRealVertex* TGrEdits::HandleOf(const TGrVertex* vertex) const {
  auto found = FByVertex.find(vertex);
  return found == FByVertex.end() ? nullptr : found->second;
}

// The first selected handle in pool order wins.
TGrVertex* TGrEdits::SelectedVertex() const {
  for (const auto& handle : FHandles)
    if (handle->Selected && handle->Vertex) return handle->Vertex;
  return nullptr;
}

void TGrEdits::BringHandlesToFront() {
  for (const auto& handle : FHandles)
    if (handle->Vertex) handle->BringToFront();
}

void TGrEdits::RequestDelete(TGrVertex* vertex) {
  if (!vertex) return;
  // The delete is queued on FView, so it runs after the current event returns. DeleteVertex then
  // checks again that the vertex still belongs to the edited polyline.
  QMetaObject::invokeMethod(&FView, [this, vertex] { FView.Guarded([&] { DeleteVertex(vertex); }); }, Qt::QueuedConnection);
}

void TGrEdits::DeleteVertex(TGrVertex* vertex) {
  auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject);
  // The request may arrive after the object left edit mode or lost the vertex.
  if (!polyline || polyline->VertexCount() <= 2 || polyline->IndexOfVertex(vertex) < 0) return;
  if (TRealVertex* handle = HandleOf(vertex)) {
    FByVertex.erase(vertex);
    // Erasing the handle destroys it and shifts every later handle down one place, so handle i no
    // longer matches vertex i until Bind runs in restore.
    std::erase_if(FHandles, [handle](const std::unique_ptr<TRealVertex>& h) { return h.get() == handle; });
  }
  // Afterwards, also when the deletion failed, every vertex has its handle and the frame fits them.
  auto restore = [this] {
    Bind();
    ShowHandles();
    ApplyHandles();
  };
  try {
    polyline->DeleteVertex(vertex);
  } catch (...) {
    restore();
    // The failure is passed on only after the handles have been rebound and refitted.
    throw;
  }
  restore();
}

void TGrEdits::InsertVertex() {
  if (auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject)) polyline->AddVertex(HitIndex, HitX, HitY);
}

void TGrEdits::VertexChanged(TGrVertex& vertex, bool select) {
  auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject);
  if (!polyline || vertex.Owner() != polyline) return;
  // A vertex without a handle, or a count mismatch, means the pairing is stale. Otherwise only
  // that handle moves, and the frame is repainted without being refitted.
  if (!Bound(vertex) || static_cast<int>(FByVertex.size()) != polyline->VertexCount()) {
    SetObject(polyline);  // a vertex came or went: the frame is rebuilt for the polyline
  } else {
    TRealVertex* handle = HandleOf(&vertex);
    handle->X = vertex.X;
    handle->Y = vertex.Y;
    handle->UpdatePosition();
    Invalidate();
  }
  // Selection happens after any rebuild, so the lookup finds the handle that now belongs to the
  // vertex.
  if (select)
    if (TRealVertex* handle = HandleOf(&vertex)) handle->SetSelected(true);
}

void TGrEdits::Paint(QPainter& painter) {
  if (!FEditedObject) return;
  std::vector<TRealPoint> points;
  if (auto* polyline = dynamic_cast<TGrPolyLine*>(FEditedObject)) {
    // The minimum guards against having fewer handles than vertices.
    const int n = std::min(polyline->VertexCount(), HandleCount());
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.push_back({FHandles[static_cast<std::size_t>(i)]->X, FHandles[static_cast<std::size_t>(i)]->Y});
  }
  PaintInEditFrame(painter, *FEditedObject, points, QPoint(Left(), Top()));
}

bool TGrEdits::HitTest(int x, int y) {
  // In any mode other than the arrow mode, the frame refuses the mouse.
  if (FView.MouseMode() != TVectorsView::mmArrow || !FEditedObject) return false;
  if (auto* drill = dynamic_cast<TGrDrill*>(FEditedObject)) return HitTestDrill(*drill, x, y, QPoint(Left(), Top()));
  // With thin set to true, the stroke counts as 1 pixel wide instead of the tool width.
  const THitAnswer answer = HitTestSegments(*static_cast<TGrPolyLine*>(FEditedObject), true, x, y, QPoint(Left(), Top()));
  // HitIndex is the hit segment's index plus one, or 0 when no segment was hit.
  HitIndex = answer.Segment;
  HitX = answer.X;
  HitY = answer.Y;
  HitKind = answer.Kind;
  // Only a segment away from its vertices claims the mouse, so a press near a vertex is left to
  // other controls.
  return HitKind == hkSegment;
}

void TGrEdits::MouseDown(Qt::MouseButton button, int, int) {
  // This relies on HitKind from the HitTest that preceded the press.
  if (button == Qt::RightButton && HitKind == hkSegment) InsertVertex();
}

void TGrEdits::MouseMove(Qt::MouseButtons buttons, int x, int y) {
  // The frame-local point is turned into view pixels by adding the frame's top left corner.
  if (FView.Settings().ShowCrossHairs) FView.ViewMouseMove(buttons, QPoint(x + Left(), y + Top()));
}

}  // namespace strovex
