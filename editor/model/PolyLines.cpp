/*
 * Owns a document's drawing objects in order and keeps the selection, edit mode, the view and each
 * object's index hint consistent as objects are added, removed, reordered, moved and rescaled.
 * Removals first leave edit mode if the edited object goes, then drop the objects from the
 * selection and the view before freeing them, and mark the cached last polyline unknown. The
 * update lock counts nested bulk changes and drives the program-wide painting flags and the view's
 * bulk-update calls. Long loops over objects hand time to a pacer after each object.
 */
#include "editor/model/PolyLines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "editor/model/PaintingFlags.h"

namespace strovex {

namespace {

// After a change of the page or its scale, also a failed one, the window's scroll ranges follow.
class TScrollRangesUpdate {
 public:
  explicit TScrollRangesUpdate(IDocumentView* view) : FView(view) {}
  ~TScrollRangesUpdate() {
    if (FView) FView->UpdateScrollRanges();
  }
  TScrollRangesUpdate(const TScrollRangesUpdate&) = delete;
  TScrollRangesUpdate& operator=(const TScrollRangesUpdate&) = delete;

 private:
  IDocumentView* FView;
};

}  // namespace

TPolyLines::TPolyLines(const TEditorSettings& settings, IDocumentView* view)
    : PointsPerMm(settings.cPointsPerMm),
      XOffset(settings.cXOffset),
      YOffset(settings.cYOffset),
      MaxSpeedTravelXY(settings.cCommonMaxSpeedTravelXY),
      MaxSpeedCuttingXY(settings.cCommonMaxSpeedCuttingXY),
      MaxSpeedZ(settings.cCommonMaxSpeedZ),
      FSettings(settings),
      FView(view) {
  // The selection reports to the same view as the document.
  Selects.SetView(view);
  if (FView) FView->DocumentChanged(this);
  // The page starts 20 by 20; each setter resizes the view's surface through Zoom.
  SetPageHeight(20);
  SetPageWidth(20);
}

TPolyLines::~TPolyLines() {
  if (FView) FView->DocumentChanged(nullptr);
}

void TPolyLines::SetView(IDocumentView* view) {
  FView = view;
  Selects.SetView(view);
}

void TPolyLines::Clear() {
  // Both locks are held to the end of Clear; edit mode is left first so the command list keeps no
  // vertices of freed objects.
  TDocumentUpdate update(*this);
  TLineListUpdate lines(CommandListBox);
  LeaveEditModeIf([](const TGrObj&) { return true; });
  Clearing = true;
  Selects.Clear();
  if (FView) FView->ForgetAllObjects();
  FItems.clear();
  FLastPolyLine = nullptr;
  // With no objects, the last polyline is known to be none.
  FLastPolyLineKnown = true;
  Clearing = false;
  if (CommandListBox) CommandListBox->Clear();
}

void TPolyLines::DeleteObject(int index) {
  TGrObj* object = Objects(index);
  // Edit mode is left only when the deleted object is the edited one.
  LeaveEditModeIf([object](const TGrObj& edited) { return &edited == object; });
  Selects.Remove(object);
  if (FView) FView->ForgetObject(*object);
  FItems.erase(FItems.begin() + index);
  // No Reindex here: later objects keep stale hints, which IndexOf repairs by its linear search.
  FLastPolyLineKnown = false;
}

void TPolyLines::DeleteSelection() {
  if (Selects.Count() == 0) return;
  // The selected objects go to the end, the others keep their order; then they leave the
  // selection and the view, and are freed. Leaving edit mode changes the selection, so it comes
  // after the objects that go are known.
  const auto doomed = std::stable_partition(FItems.begin(), FItems.end(), [this](const std::unique_ptr<TGrObj>& object) {
    return !Selects.Contains(object.get());
  });
  LeaveEditModeIf([&](const TGrObj& edited) {
    return std::any_of(doomed, FItems.end(), [&](const std::unique_ptr<TGrObj>& object) { return object.get() == &edited; });
  });
  // One Clear instead of a Remove per object, which would search the selection vector each time.
  Selects.Clear();
  if (FView)
    for (auto it = doomed; it != FItems.end(); ++it) FView->ForgetObject(**it);
  FItems.erase(doomed, FItems.end());
  FLastPolyLineKnown = false;
  // Every remaining object gets its new position as its hint.
  Reindex();
}

// Look after a polyline of at least 65536 (1 << 16) vertices, Poll after any other object.
void PaceAfter(TEventPacer& pacer, const TGrObj& object) {
  constexpr int ManyVertices = 1 << 16;
  const auto* polyline = dynamic_cast<const TGrPolyLine*>(&object);
  if (polyline && polyline->VertexCount() >= ManyVertices)
    pacer.Look();
  else
    pacer.Poll();
}

void TPolyLines::DeleteShortPolyLines(TEventPacer pacer) {
  const auto isShort = [](const TGrObj& object) {
    auto* polyline = dynamic_cast<const TGrPolyLine*>(&object);
    // A polyline of 0 or 1 vertex has no segment; drills never count as short.
    return polyline && polyline->VertexCount() < 2;
  };
  // Mostly there is none: the pass that removes them, which cannot hand over in the middle of
  // reordering the list, is made only when one was found.
  bool any = false;
  for (const auto& object : FItems) {
    pacer.Poll();
    // Stops at the first short polyline found.
    if ((any = isShort(*object))) break;
  }
  if (any) DeleteObjectsIf(isShort);
}

void TPolyLines::DeleteObjectsIf(const std::function<bool(const TGrObj&)>& remove) {
  // Edit mode is left before the reorder when the edited object is among those removed, or when
  // none is edited.
  LeaveEditModeIf(remove);
  // Survivors stay in order at the front, the removed objects go behind them.
  auto removed = std::stable_partition(FItems.begin(), FItems.end(), [&](const std::unique_ptr<TGrObj>& object) { return !remove(*object); });
  for (auto it = removed; it != FItems.end(); ++it) {
    Selects.Remove(it->get());
    if (FView) FView->ForgetObject(**it);
  }
  FItems.erase(removed, FItems.end());
  FLastPolyLineKnown = false;
  Reindex();
}

bool TPolyLines::FreeObjects(std::size_t count) {
  // The view is never told to forget these objects, so only a document without a view may drop
  // them.
  if (FView) throw std::logic_error("FreeObjects: the document is still shown");
  // Pops up to count objects from the end: 5 objects and count 3 leave 2 and return true; count 9
  // leaves none and returns false.
  for (; count > 0 && !FItems.empty(); --count) FItems.pop_back();
  FLastPolyLine = nullptr;
  FLastPolyLineKnown = false;
  return !FItems.empty();
}

void TPolyLines::ExchangeObjects(int first, int second) {
  // at checks both indexes; the two hints are then set directly, so no Reindex is needed.
  std::swap(FItems.at(static_cast<std::size_t>(first)), FItems.at(static_cast<std::size_t>(second)));
  FItems[static_cast<std::size_t>(first)]->FIndexHint = first;
  FItems[static_cast<std::size_t>(second)]->FIndexHint = second;
  FLastPolyLineKnown = false;
}

void TPolyLines::StableSortObjects(const std::function<bool(const TGrObj&, const TGrObj&)>& less) {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](const std::unique_ptr<TGrObj>& a, const std::unique_ptr<TGrObj>& b) { return less(*a, *b); });
  FLastPolyLineKnown = false;
  Reindex();
}

template <class T>
T* TPolyLines::Append(std::unique_ptr<T> object) {
  T* raw = object.get();
  // The hint is the index the object is about to get, Count before the push.
  raw->FIndexHint = Count();
  FItems.push_back(std::move(object));
  return raw;
}

TGrPolyLine* TPolyLines::AddPolyLine() {
  // Searches from the back, skipping drills; stays null if no polyline exists.
  if (!FLastPolyLineKnown) {
    FLastPolyLine = nullptr;
    for (auto it = FItems.rbegin(); it != FItems.rend() && !FLastPolyLine; ++it) FLastPolyLine = dynamic_cast<TGrPolyLine*>(it->get());
    FLastPolyLineKnown = true;
  }
  // The last polyline is reused, emptied, when it has fewer than 2 vertices, even if drills follow
  // it; edit mode is left first if it is the edited one.
  if (FLastPolyLine && FLastPolyLine->VertexCount() < 2) {
    LeaveEditModeIf([this](const TGrObj& edited) { return &edited == FLastPolyLine; });
    FLastPolyLine->ClearVertices();
    return FLastPolyLine;
  }
  return AppendPolyLine();
}

TGrPolyLine* TPolyLines::AppendPolyLine() {
  FLastPolyLine = Append(std::make_unique<TGrPolyLine>(this));
  FLastPolyLineKnown = true;
  return FLastPolyLine;
}

TGrDrill* TPolyLines::AddDrill() { return Append(std::make_unique<TGrDrill>(this)); }

int TPolyLines::IndexOf(const TGrObj* object) const {
  // The hint costs one comparison while it still matches. Otherwise a linear search stores the
  // found index back; the hint is only a cache, so the const_cast write changes no result.
  int hint = object ? object->FIndexHint : -1;
  if (hint >= 0 && hint < Count() && FItems[static_cast<std::size_t>(hint)].get() == object) return hint;
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == object) {
      const_cast<TGrObj*>(object)->FIndexHint = i;
      return i;
    }
  // Null, or an object not held by this document.
  return -1;
}

void TPolyLines::Reindex() {
  for (int i = 0; i < Count(); ++i) FItems[static_cast<std::size_t>(i)]->FIndexHint = i;
}

TGrObj* TPolyLines::PreviousObject(const TGrObj* object) const {
  int index = IndexOf(object);
  // Null for the first object and for an object not in the document.
  return index > 0 ? Objects(index - 1) : nullptr;
}

TGrObj* TPolyLines::EditedObject() const {
  for (const auto& object : FItems)
    if (object->IsEditing()) return object.get();
  return nullptr;
}

std::optional<TRealPoint> TPolyLines::EndPointUpTo(const TGrObj* object) const {
  // Walks backward past empty polylines; the first drill or non-empty polyline gives the end
  // point.
  for (; object; object = PreviousObject(object)) {
    const auto* polyline = dynamic_cast<const TGrPolyLine*>(object);
    if (!polyline || polyline->VertexCount() > 0) return object->GetLastPoint();
  }
  // Null object, or every object up to it is an empty polyline.
  return std::nullopt;
}

void TPolyLines::SetPageWidth(int width) {
  PageWidth = width;
  // The surface is the page scaled by Zoom and rounded: width 20 at zoom 2.5 gives 50.
  if (FView) FView->SetSurfaceSize(RoundToInt(PageWidth * Zoom), RoundToInt(PageHeight * Zoom));
}

void TPolyLines::SetPageHeight(int height) {
  PageHeight = height;
  if (FView) FView->SetSurfaceSize(RoundToInt(PageWidth * Zoom), RoundToInt(PageHeight * Zoom));
}

void TPolyLines::SetUpdateState(bool finished) {
  if (finished) {
    // A finish without a matching start only resets the lock to 0 and tells nobody.
    if (UpdateLock - 1 < 0) {
      UpdateLock = 0;
      return;
    }
    // Settled while the outermost lock is still held, just before it drops to 0.
    if (UpdateLock == 1 && FView) FView->SettleBulkUpdate();
    --UpdateLock;
  } else {
    ++UpdateLock;
  }
  PaintingEnabled = UpdateLock == 0;
  PaintingSuspended = !PaintingEnabled;
  if (!FView) return;
  // Starts, starts, finishes, finishes: Begin on the first start, nothing on the inner pair,
  // Settle then End on the last finish.
  if (UpdateLock == 0)
    FView->EndBulkUpdate();
  else if (!finished && UpdateLock == 1)
    FView->BeginBulkUpdate();
}

void TPolyLines::SetZoom(double zoom, TEventPacer pacer) {
  // Compared before it is stored: an unchanged zoom still resets scrolling and the surface size,
  // but recomputes no bounds.
  const bool unchanged = zoom == Zoom;
  Zoom = zoom;
  TDocumentUpdate update(*this);
  // Declared after the document update, so the scroll ranges are updated before the update lock is
  // released.
  TScrollRangesUpdate ranges(FView);
  if (FView) FView->ResetScrollPosition();
  SetPageWidth(PageWidth);
  SetPageHeight(PageHeight);
  if (unchanged) return;
  for (auto& object : FItems) {
    object->RecalcBounds();
    PaceAfter(pacer, *object);
  }
  if (FView) FView->FramesChanged();
}

void TPolyLines::LeaveEditing() {
  // With Shift down, the left objects join the selection; otherwise each Add replaces it, so only
  // the last left object stays selected.
  const bool keep = FView && FView->IsShiftDown();
  for (auto& object : FItems)
    if (object->IsEditing()) {
      object->SetEditing(false);
      Selects.Add(object.get(), keep);
    }
}

// The command list holds the edited object's vertices: an object is never freed while it is edited.
void TPolyLines::LeaveEditModeIf(const std::function<bool(const TGrObj&)>& removed) {
  if (!EditMode) return;
  // Also leaves edit mode when it is on but no object is being edited.
  if (const TGrObj* edited = EditedObject(); !edited || removed(*edited)) SetEditMode(false);
}

void TPolyLines::SetEditMode(bool on) {
  if (EditMode == on) return;
  EditMode = on;
  // Taken before the selection is cleared: it becomes the edited object when edit mode turns on
  // and is set not editing when it turns off.
  TGrObj* remembered = Selects.Last();
  if (on) Selects.Clear();
  LeaveEditing();
  if (remembered) remembered->SetEditing(on);
  if (!on && CommandListBox) CommandListBox->Clear();
  if (FView) FView->EditModeChanged(on);
}

TIntRect TPolyLines::GetBounds(TEventPacer pacer) {
  // An empty document yields the inverted rectangle (2147483647, 2147483647, -2147483647,
  // -2147483647).
  constexpr double least = 2147483647.0, greatest = -2147483647.0;
  TObjectBounds all{least, least, greatest, greatest};
  for (auto& object : FItems) {
    TObjectBounds b = object->RecalcBounds();
    PaceAfter(pacer, *object);
    all.Left = std::min(all.Left, b.Left);
    all.Top = std::min(all.Top, b.Top);
    all.Right = std::max(all.Right, b.Right);
    all.Bottom = std::max(all.Bottom, b.Bottom);
  }
  return {RoundToInt(all.Left), RoundToInt(all.Top), RoundToInt(all.Right), RoundToInt(all.Bottom)};
}

void TPolyLines::FitPage(int xMargin, int yMargin, int drawingHeight, int drawingWidth, const TIntRect& bounds,
                         TDrawingPrint* print, TEventPacer pacer) {
  TDocumentUpdate update(*this);
  TScrollRangesUpdate ranges(FView);
  // Shifts the bounds' top-left onto the margins: xMargin 10 and bounds.Left 35 give dx -25.
  const double dx = static_cast<double>(xMargin) - bounds.Left;
  const double dy = static_cast<double>(yMargin) - bounds.Top;
  // The page is the drawing plus a margin on each side.
  SetPageWidth(2 * xMargin + drawingWidth);
  SetPageHeight(2 * yMargin + drawingHeight);
  for (auto& object : FItems) {
    if (print)
      object->MoveAndPrint(dx, dy, *print);
    else
      object->MoveBy(dx, dy);
    PaceAfter(pacer, *object);
  }
  XOffset = xMargin;
  YOffset = yMargin;
}

}  // namespace strovex
