#pragma once
// What a document needs of the window that shows it. The drawing surface implements this; a
// document without a window (tests, batch conversion) has none, and the model works the same.

namespace strovex {

class TPolyLines;
class TGrObj;

// The control that stands for an object on the view's surface. The view makes and frees it; the
// object only keeps the pointer, so that the view finds it without a search.
class TObjectControl {
 protected:
  ~TObjectControl() = default;
};
class TGrPolyLine;
class TGrVertex;

class IDocumentView {
 public:
  virtual ~IDocumentView() = default;

  // Bulk-update bracket: lock window updates, show the hourglass and detach the surface from its
  // parent; the end undoes all three and refreshes (also in clean-up after a failure: it must not
  // throw). Settle comes right before the end, while painting is still off: what the view put off
  // during the update (filing the objects it placed) is done then, handing control to the event loop
  // now and then; it must not throw either.
  virtual void BeginBulkUpdate() = 0;
  virtual void SettleBulkUpdate() = 0;
  virtual void EndBulkUpdate() = 0;
  // The surface's size in pixels (the page times the zoom).
  virtual void SetSurfaceSize(int width, int height) = 0;
  virtual void ResetScrollPosition() = 0;
  // Scroll ranges become the surface size plus 10, then the window re-lays out. Runs in clean-up
  // after failures too, so it must not throw.
  virtual void UpdateScrollRanges() = 0;

  // The object's control rectangle changed: (re)attach it to the surface there.
  virtual void PlaceObject(TGrObj& object) = 0;
  // The object is about to be freed (or all of them are): drop every reference to it.
  virtual void ForgetObject(TGrObj& object) = 0;
  virtual void ForgetAllObjects() = 0;
  virtual void RepaintObject(TGrObj& object) = 0;

  // The object entered or left the edit frame.
  virtual void EditingChanged(TGrObj& object, bool on) = 0;
  // The document's edit mode was switched; the frames and the cross-hair follow.
  virtual void EditModeChanged(bool on) = 0;
  // A vertex of the edited polyline was moved, inserted or its neighbour deleted: its handle follows
  // and, when select is set, becomes the selected handle.
  virtual void VertexChanged(TGrVertex& vertex, bool select) = 0;
  // The vertex whose handle is selected in the edit frame, or none.
  virtual TGrVertex* SelectedHandleVertex(TGrPolyLine& polyline) = 0;
  // Zoom changed: selection and edit frames are recomputed for the new scale.
  virtual void FramesChanged() = 0;

  // The document was created for this view (nullptr: it is being destroyed). A view forgets every
  // object of a document that goes, without calling back into it.
  virtual void DocumentChanged(TPolyLines* /*document*/) {}
  // An object was added to the selection (added), or objects left it (nullptr).
  virtual void SelectionChanged(TGrObj* /*added*/) {}

  // The window's command list shows HPGL instead of job-file lines.
  virtual bool IsPlotDialect() const = 0;
  virtual bool IsShiftDown() const = 0;
};

}  // namespace strovex
