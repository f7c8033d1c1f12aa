/*
 * Keeps a cached picture of the visible part of the page and paints the overlay controls over it.
 * Object changes mark surface rectangles in FCacheDirty to redraw, and every change adds
 * rectangles to FPending to repaint. paintEvent and DrawSlice call UpdateCache within a time
 * budget: RenderBackground draws the background, FGathering collects the objects back to front,
 * and FDrawingPainter draws them, with the single-shot slice timer carrying unfinished work to
 * later loop turns. Mouse events become surface pixels and go, inside Guarded, to the control
 * holding the mouse, to the view itself, or to the control under the point. The document drives
 * the IDocumentView methods that create, move and free the objects' controls in FItems, each
 * control knowing its slot; a bulk update freezes the viewport under a wait cursor until
 * EndBulkUpdate.
 */
#include "editor/view/VectorsView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "editor/view/CrossHair.h"
#include "editor/view/EditFrame.h"
#include "editor/view/ObjectHitTest.h"
#include "editor/view/ObjectItem.h"
#include "editor/view/RealVertex.h"
#include "editor/view/Selecter.h"
#include "editor/view/SelectionFrame.h"
#include "editor/view/ViewBackground.h"
#include "editor/view/ZoomArithmetic.h"
#include "foundation/EventHandOver.h"

namespace strovex {

namespace {

// Adds a rectangle to a short list of rectangles waiting for drawing; beyond 16 the list becomes
// their bounding rectangle, so that many small changes cost no more than one large one.
void AddRect(std::vector<QRect>& rects, const QRect& rect) {
  constexpr std::size_t most = 16;
  if (rect.isEmpty()) return;
  // Up to 16 rectangles are kept apart; the 17th merges with all of them into one bounding
  // rectangle, and the list then grows again from that one.
  if (rects.size() < most) {
    rects.push_back(rect);
    return;
  }
  QRect all = rect;
  for (const QRect& r : rects) all |= r;
  rects.assign(1, all);
}

// The colour of the scroll box around the page.
const QColor OutsidePage(160, 160, 160);

// The event being dispatched, for the keyboard modifiers of the mouse handlers.
class TEventScope {
 public:
  // The previous event is put back on destruction, so a handler run inside another's dispatch, or
  // left by an exception, leaves the outer event in FEvent.
  TEventScope(const QInputEvent*& slot, const QInputEvent* event) : FSlot(slot), FPrevious(slot) { FSlot = event; }
  ~TEventScope() { FSlot = FPrevious; }
  TEventScope(const TEventScope&) = delete;
  TEventScope& operator=(const TEventScope&) = delete;

 private:
  const QInputEvent*& FSlot;
  const QInputEvent* FPrevious;
};

// Both panning modes show the move cursor because dragging scrolls the page in ViewMouseMove; the
// arrow and zoom modes keep the arrow.
Qt::CursorShape ModeCursor(uint8_t mode) {
  switch (mode) {
    case TVectorsView::mmScroll:
    case TVectorsView::mmShowPath:
      return Qt::SizeAllCursor;
    case TVectorsView::mmDraw:
      return Qt::CrossCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

TVectorsView::TVectorsView(const TEditorSettings& settings, QWidget* parent) : QAbstractScrollArea(parent), FSettings(settings) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  // Tracking delivers moves with no button held, which the cross-hair, the status bar and the
  // hover preparation need.
  viewport()->setMouseTracking(true);
  // paintEvent covers every pixel of its region, from the picture or with the grey fill, so Qt
  // need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(ModeCursor(FMouseMode));
  FSliceTimer.setSingleShot(true);
  connect(&FSliceTimer, &QTimer::timeout, this, &TVectorsView::DrawSlice);
  FPrepareTimer.setSingleShot(true);
  connect(&FPrepareTimer, &QTimer::timeout, this, &TVectorsView::PrepareHitTests);
  horizontalScrollBar()->setSingleStep(33);
  verticalScrollBar()->setSingleStep(28);
  FSelecter = std::make_unique<TSelecter>(*this);
  FCrossHair = std::make_unique<TCrossHair>(*this);
  FCrossHair->BringToFront();
  FSelects = std::make_unique<TGrSelects>(*this);
  FSelects->SetParent(this);
  FEdits = std::make_unique<TGrEdits>(*this);
  FEdits->SetParent(this);
  // With no page yet both ranges are 10, so each scroll bar's maximum is 0 while the viewport is
  // at least 10 pixels.
  UpdateScrollRanges();
}

TVectorsView::~TVectorsView() {
  // Set first, so that the controls torn down below queue no invalidation, flush or slice.
  FDestroying = true;
  // The gathered item pointers go before the items they point to are freed.
  StopDrawing();
  // An open bulk update still holds the wait cursor that BeginBulkUpdate pushed.
  if (FBulk) QApplication::restoreOverrideCursor();
  if (FDocument) {
    FDocument->SetView(nullptr);
    // The objects outlive the view here, so their Control pointers are cleared before the controls
    // are freed.
    ReleaseItems();
  }
  FreeItems();
  FEdits.reset();
  FSelects.reset();
  FCrossHair.reset();
  FSelecter.reset();
}

// FHost is never null: every call through it may skip the check.
void TVectorsView::SetHost(TVectorsViewHost* host) { FHost = host ? host : &FDefaultHost; }

void TVectorsView::SetMouseMode(uint8_t mode) {
  if (mode == FMouseMode) return;
  FMouseMode = mode;
  viewport()->setCursor(ModeCursor(mode));
  // The mode decides the travel path in the background and the paint context of the objects, so
  // the whole picture is redrawn.
  RepaintView();
}

void TVectorsView::SetGridVisible(bool visible) {
  FGridVisible = visible;
  RepaintView();
}

void TVectorsView::SetLineSkeleton(bool on) {
  FLineSkeleton = on;
  RepaintView();
}

// ---- zoom and scrolling

void TVectorsView::ZoomToFit(bool wholePage) {
  if (!FDocument) return;
  if (wholePage) {
    // The widget's size, not the viewport's, is what the page is fitted into.
    FHost->SetWindowZoom(*this, FitPageZoom(width(), height(), FDocument->PageWidth, FDocument->PageHeight));
    return;
  }
  if (FDocument->Selects.Count() == 0) return;
  // The frame catches up with the selection before its bounds are read.
  FSelects->EnsureFrame();
  const double zoom = FDocument->Zoom;
  // The frame is in surface pixels at the document's zoom; dividing gives page units, so a left
  // edge of 300 at zoom 2 becomes 150.
  const double left = FSelects->Left() / zoom, top = FSelects->Top() / zoom;
  ZoomToRect(RealRect(left, top, left + FSelects->Width() / zoom, top + FSelects->Height() / zoom));
}

void TVectorsView::ZoomToRect(const TObjectBounds& rect) {
  // Corners may come in either order: left 50 and right 10 give a width of 40 from a left of 10.
  const double w = std::abs(rect.Left - rect.Right), h = std::abs(rect.Top - rect.Bottom);
  // A point or a flat line has no zoom to fit, and the view stays as it is.
  if (w == 0 || h == 0) return;
  const double lesserLeft = std::min(rect.Left, rect.Right), lesserTop = std::min(rect.Top, rect.Bottom);
  const int clientWidth = viewport()->width(), clientHeight = viewport()->height();
  FHost->SetWindowZoom(*this, RectZoom(w, h, clientWidth, clientHeight));
  // The zoom is read back from the host, so the scroll centres on the zoom actually in force.
  const double z = WindowZoom();
  SetScrollPosition(Qt::Horizontal, CentredScroll(lesserLeft, w, z, clientWidth));
  SetScrollPosition(Qt::Vertical, CentredScroll(lesserTop, h, z, clientHeight));
}

int TVectorsView::ScrollPosition(Qt::Orientation orientation) const {
  return (orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar())->value();
}

void TVectorsView::SetScrollPosition(Qt::Orientation orientation, int position) {
  (orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar())->setValue(position);
}

int TVectorsView::ScrollRange(Qt::Orientation orientation) const { return orientation == Qt::Horizontal ? FRangeWidth : FRangeHeight; }

void TVectorsView::SetScrollRange(Qt::Orientation orientation, int range) {
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const int client = orientation == Qt::Horizontal ? viewport()->width() : viewport()->height();
  // The bar's maximum is the range less the viewport: a range of 1010 in an 800-pixel viewport
  // scrolls 0 to 210, and a range smaller than the viewport does not scroll.
  bar->setRange(0, std::max(0, range - client));
  bar->setPageStep(std::max(1, client));
}

QPoint TVectorsView::SurfacePoint(QPoint viewportPoint) const {
  // The scroll values start at 0 and count surface pixels: at scroll (100, 50) the viewport point
  // (5, 5) is surface pixel (105, 55).
  return viewportPoint + QPoint(ScrollPosition(Qt::Horizontal), ScrollPosition(Qt::Vertical));
}

QPoint TVectorsView::ViewportPoint(QPoint surfacePoint) const {
  return surfacePoint - QPoint(ScrollPosition(Qt::Horizontal), ScrollPosition(Qt::Vertical));
}

QRect TVectorsView::VisibleSurface() const { return QRect(SurfacePoint(QPoint(0, 0)), viewport()->size()); }

void TVectorsView::scrollContentsBy(int dx, int dy) {
  // Qt calls this after the bars have moved, so this is already the new visible part.
  const QRect visible = VisibleSurface();
  // The picture moves with the page and only the strips that came into view are drawn again, except
  // in the path display: its long dashed slopes would not continue exactly across a strip's edge.
  if (FCacheValid && FMouseMode != mmShowPath && FCache.size() == visible.size() && std::abs(dx) < visible.width() &&
      std::abs(dy) < visible.height()) {
    // The moved picture keeps only the pixels that stay in view, copied with their alpha by the
    // Source mode; the uncovered strips are left for the dirty rectangles below.
    QImage moved(FCache.size(), FCache.format());
    QPainter painter(&moved);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(dx, dy, FCache);
    painter.end();
    FCache = std::move(moved);
    FCacheOrigin = visible.topLeft();
    // A part still being drawn is drawn again from its start, at its new place in the picture.
    if (Drawing()) {
      StopDrawing();
      // It goes first, so it is finished before the newly uncovered strips.
      FCacheDirty.insert(FCacheDirty.begin(), FDrawingArea);
    }
    // Content moving right by dx uncovers a strip dx wide at the left edge, and moving left by -dx
    // one at the right edge; the same holds vertically.
    if (dx > 0) AddRect(FCacheDirty, QRect(visible.left(), visible.top(), dx, visible.height()));
    if (dx < 0) AddRect(FCacheDirty, QRect(visible.right() + 1 + dx, visible.top(), -dx, visible.height()));
    if (dy > 0) AddRect(FCacheDirty, QRect(visible.left(), visible.top(), visible.width(), dy));
    if (dy < 0) AddRect(FCacheDirty, QRect(visible.left(), visible.bottom() + 1 + dy, visible.width(), -dy));
  } else {
    // A jump of a whole viewport or more, or a picture already out of date, redraws everything on
    // the next paint.
    FCacheValid = false;
  }
  viewport()->update();
  // Each ruler repaints only for the axis that moved.
  if (dx) emit ScrollChanged(Qt::Horizontal);
  if (dy) emit ScrollChanged(Qt::Vertical);
}

void TVectorsView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The bars' maxima depend on the viewport's size, so the stored ranges are applied again.
  SetScrollRange(Qt::Horizontal, FRangeWidth);
  SetScrollRange(Qt::Vertical, FRangeHeight);
  // The picture must be exactly the viewport's size, so it is redrawn wholly.
  FCacheValid = false;
  emit ScrollChanged(Qt::Horizontal);
  emit ScrollChanged(Qt::Vertical);
}

// Accepting without calling the base class means the wheel neither scrolls the view nor reaches
// the parent widget.
void TVectorsView::wheelEvent(QWheelEvent* event) { event->accept(); }

// ---- selection and order

void TVectorsView::SelectAll() {
  if (!FDocument) return;
  FDocument->Selects.Clear();
  // Every selection is rebuilt from an empty one, so objects already selected are not added twice.
  for (int i = 0; i < FDocument->Count(); ++i) FDocument->Selects.Add(FDocument->Objects(i), true);
  FSelects->Invalidate();
}

void TVectorsView::BringObjectToFront(TGrObj& object) {
  if (TObjectItem* item = ItemOf(object)) item->BringToFront();
  // Only in edit mode, where the handles must stay above the object just raised.
  if (FDocument && FDocument->EditMode) FEdits->BringHandlesToFront();
}

void TVectorsView::SendObjectToBack(TGrObj& object) {
  if (TObjectItem* item = ItemOf(object)) item->SendToBack();
}

// The cast relies on Control being set only as PlaceObject sets it.
TObjectItem* TVectorsView::ItemOf(const TGrObj& object) const { return static_cast<TObjectItem*>(object.Control); }

// ---- repainting

void TVectorsView::RepaintView() {
  FCacheValid = false;
  viewport()->update();
}

// The rectangle is in surface pixels; overlay changes are only repainted, since the overlays are
// painted over the picture in paintEvent and never drawn into it.
void TVectorsView::Invalidated(const QRect& rect, TControlLayer layer) {
  if (FDestroying) return;
  if (layer == TControlLayer::Objects) {
    // The travel path runs through every object: in the path display any change redraws it all.
    if (FMouseMode == mmShowPath) {
      FCacheValid = false;
      FPending.assign(1, VisibleSurface());
      ScheduleFlush();
      return;
    }
    AddRect(FCacheDirty, rect);
  }
  AddRect(FPending, rect);
  ScheduleFlush();
}

void TVectorsView::ScheduleFlush() {
  // One queued call per loop turn: invalidations between now and the flush only add to FPending.
  if (FFlushScheduled || FDestroying) return;
  FFlushScheduled = true;
  // The call is queued on the view itself, so it is dropped if the view is deleted first.
  QMetaObject::invokeMethod(this, [this] { FlushUpdates(); }, Qt::QueuedConnection);
}

void TVectorsView::FlushUpdates() {
  // Cleared first, so that a change made by the host or a slot during this flush schedules a new
  // one.
  FFlushScheduled = false;
  // The frame catches up first, so the rectangles it invalidates join FPending before it is
  // emptied.
  if (FSelects) FSelects->EnsureFrame();
  if (FSelectionChanged) {
    FSelectionChanged = false;
    // The host hears of the last object added only once per turn, before the signal.
    if (FLastAdded) FHost->ObjectSelected(*FLastAdded);
    FLastAdded = nullptr;
    emit SelectedObjectsChanged();
  }
  if (FPending.empty()) return;
  QRegion region;
  const QPoint origin = SurfacePoint(QPoint(0, 0));
  // Pending rectangles are surface pixels; the viewport repaints in its own coordinates.
  for (const QRect& r : FPending) region += r.translated(-origin);
  FPending.clear();
  viewport()->update(region);
}

void TVectorsView::paintEvent(QPaintEvent* event) {
  if (FSelects) FSelects->EnsureFrame();
  QPainter painter(viewport());
  const QRect visible = VisibleSurface();
  // The first paint after a change draws for up to one slice, so that a small drawing shows at once;
  // while slices are already under way it only takes in a change of the visible part.
  if (PaintingEnabled && !UpdateCache(visible, TDrawingPainter::TClock::now() + (FSliceScheduled ? std::chrono::milliseconds(0) : SliceBudget())))
    ScheduleSlice(0);
  // The page's rectangle in viewport coordinates, so that the overlays are painted only over the
  // page and not over the grey around it.
  const QRect page(-visible.topLeft(), QSize(FSurfaceWidth, FSurfaceHeight));
  // Rectangle by rectangle: a cursor move repaints two thin strips, not the area between them.
  for (const QRect& rect : event->region()) {
    // The picture is null before UpdateCache first sizes it, and for an empty viewport; the region
    // is then filled grey.
    if (FCache.isNull()) {
      painter.fillRect(rect, OutsidePage);
      continue;
    }
    painter.drawImage(rect.topLeft(), FCache, rect);
    if (PaintingEnabled) PaintControls(painter, (rect & page).translated(visible.topLeft()), TControlLayer::Overlay, visible.topLeft());
  }
}

void TVectorsView::ScheduleSlice(int delay) {
  // One slice is queued at a time; a delay of 0 runs it on the next loop turn.
  if (FSliceScheduled || FDestroying) return;
  FSliceScheduled = true;
  FSliceTimer.start(delay);
}

void TVectorsView::DrawSlice() {
  // Cleared first, so that an unfinished UpdateCache below can queue the next slice.
  FSliceScheduled = false;
  // While a bulk change of any document holds painting off, the drawing waits.
  if (!PaintingEnabled) {
    // Polls every 50 ms until painting is enabled again.
    ScheduleSlice(50);
    return;
  }
  if (!UpdateCache(VisibleSurface(), TDrawingPainter::TClock::now() + SliceBudget())) ScheduleSlice(0);
  viewport()->update();
}

std::chrono::milliseconds TVectorsView::SliceBudget() { return TEventPacer::HandingOver() ? HandOverSliceTime : SliceTime; }

void TVectorsView::FinishDrawing() {
  if (!PaintingEnabled) return;
  // The largest time point never runs out, so everything waiting is drawn now; with painting held
  // off nothing happens and DrawingPending stays true.
  UpdateCache(VisibleSurface(), TDrawingPainter::TClock::time_point::max());
  viewport()->update();
}

bool TVectorsView::DrawingPending() const { return Drawing() || !FCacheValid || !FCacheDirty.empty(); }

void TVectorsView::StopDrawing() {
  // The dirty list is kept; whatever part of the area was already drawn stays half done, so
  // callers queue the area again or invalidate the picture.
  FGathering.reset();
  FGatheredItems = {};
  FPainterPending = false;
  FDrawingPainter.Stop();
}

bool TVectorsView::UpdateCache(const QRect& visible, TDrawingPainter::TClock::time_point until) {
  // A new size needs a new image, whose pixels are not yet drawn; a new origin alone keeps the
  // image, but its contents no longer match.
  if (FCache.size() != visible.size() || FCacheOrigin != visible.topLeft()) {
    if (FCache.size() != visible.size()) FCache = QImage(visible.size(), QImage::Format_ARGB32_Premultiplied);
    FCacheOrigin = visible.topLeft();
    FCacheValid = false;
  }
  // Nothing to draw into, as for an empty viewport: reported as finished, so no slice is queued.
  if (FCache.isNull()) return true;
  if (!FCacheValid) {
    StopDrawing();
    // A full redraw covers every dirty rectangle, so they are dropped.
    FCacheDirty.clear();
    FCacheValid = true;
    StartDrawing(visible);
  }
  for (;;) {
    if (!Drawing()) {
      if (FCacheDirty.empty()) return true;
      // Only the visible part is drawn; rectangles wholly off screen are dropped, since scrolling
      // them in adds their strips anew.
      const QRect rect = FCacheDirty.front() & visible;
      FCacheDirty.erase(FCacheDirty.begin());
      if (!rect.isEmpty()) StartDrawing(rect);
      continue;
    }
    // A control that left the surface may be gone: the drawing starts again without it.
    if (ObjectsGeneration() != FDrawingGeneration) StartDrawing(FDrawingArea);
    if (FGathering) {
      const bool done = FGathering->Step(FGatheredItems);
      if (done) FGathering.reset();
      // The clock is checked after every step, the last included; a finished gathering that ran
      // out of time leaves its items, and the next call starts the painter on them.
      if (TDrawingPainter::TClock::now() >= until) return false;
      if (!done) continue;
    }
    if (!FDrawingPainter.Active()) {
      const TObjectPaintContext context{FMouseMode == mmShowPath, FLineSkeleton, static_cast<TColor>(FSettings.DirectionArrowColor)};
      // The exchange hands the items over and leaves the list empty for the next gathering.
      FDrawingPainter.Start(FCache, FCacheOrigin, FDrawingClip, std::exchange(FGatheredItems, {}), context);
      FPainterPending = false;
    }
    if (!FDrawingPainter.Run(until)) return false;
    // Stopping ends Drawing(), so the next pass takes the next dirty rectangle.
    FDrawingPainter.Stop();
  }
}

void TVectorsView::StartDrawing(const QRect& area) {
  // Each area counts, whether the whole visible part or one dirty rectangle.
  ++FCacheRenders;
  StopDrawing();
  FDrawingArea = area;
  FDrawingClip = RenderBackground(area);
  FDrawingGeneration = ObjectsGeneration();
  // Objects are gathered only from the part of the area on the page.
  FGathering.emplace(ObjectsIn(FDrawingClip));
  FPainterPending = true;
}

QRect TVectorsView::RenderBackground(const QRect& area) {
  QPainter painter(&FCache);
  // The picture's top left is FCacheOrigin, so translating lets everything below draw in surface
  // pixels.
  painter.translate(-FCacheOrigin);
  painter.setClipRect(area);
  painter.fillRect(area, OutsidePage);
  // For a 1000 by 800 page and the area (900, 700, 200, 200), the part on the page is (900, 700,
  // 100, 100); the rest stays grey.
  const QRect page = area & QRect(0, 0, FSurfaceWidth, FSurfaceHeight);
  if (page.isEmpty()) return page;
  painter.fillRect(page, Qt::white);
  painter.setClipRect(page);
  const double zoom = WindowZoom();
  if (FGridVisible && FDocument)
    PaintGrid(painter, zoom, ScrollPosition(Qt::Horizontal), QPoint(FRangeWidth, FRangeHeight), RoundToInt(FDocument->PageHeight * zoom));
  if (FMouseMode == mmShowPath && FDocument && PaintTravelPath(painter, *FDocument)) FHost->Beep();
  return page;
}

// ---- mouse

Qt::KeyboardModifiers TVectorsView::Modifiers() const {
  // Outside a dispatched event the modifiers are asked of the application at the time of the call.
  return FEvent ? FEvent->modifiers() : QGuiApplication::queryKeyboardModifiers();
}

void TVectorsView::mousePressEvent(QMouseEvent* event) {
  TEventScope scope(FEvent, event);
  const QPoint point = SurfacePoint(event->position().toPoint());
  // A press with no other button held starts afresh: a release that went to a pop-up menu opened
  // by the previous press never came here.
  if ((event->buttons() & ~event->button()) == Qt::NoButton) ReleaseMouse();
  Guarded([&] {
    // Order of dispatch: the control holding the mouse, the view while it holds it, then the
    // control under the point, which then holds the mouse until the last button goes up.
    if (TInternalGraphicControl* captured = Capture()) {
      // Controls get points relative to their own top left corner.
      captured->MouseDown(event->button(), point.x() - captured->Left(), point.y() - captured->Top());
      return;
    }
    if (FViewHasMouse) {
      ViewMouseDown(event->button(), point);
      return;
    }
    if (TInternalGraphicControl* control = ControlAt(point)) {
      SetCapture(control);
      control->MouseDown(event->button(), point.x() - control->Left(), point.y() - control->Top());
      return;
    }
    FViewHasMouse = true;
    ViewMouseDown(event->button(), point);
  });
}

void TVectorsView::mouseMoveEvent(QMouseEvent* event) {
  TEventScope scope(FEvent, event);
  const QPoint point = SurfacePoint(event->position().toPoint());
  if (event->buttons() == Qt::NoButton) ReleaseMouse();
  // Emitted before dispatch, so the rulers follow even when a control takes the move.
  emit CursorMoved(point.x(), point.y());
  Guarded([&] {
    TInternalGraphicControl* target = Capture();
    // Without a button only the frames and handles can want the move: an object would pass it on to
    // the view, so the objects under the pointer are not looked for.
    if (!target && !FViewHasMouse) target = OverlayAt(point);
    if (target)
      target->MouseMove(event->buttons(), point.x() - target->Left(), point.y() - target->Top());
    else
      ViewMouseMove(event->buttons(), point);
  });
  if (event->buttons() == Qt::NoButton && FMouseMode == mmArrow) {
    FHoverPoint = point;
    // Moves merge while the timer waits: only the latest hover point is prepared.
    if (!FPrepareTimer.isActive()) FPrepareTimer.start(0);
  }
}

void TVectorsView::PrepareHitTests() {
  // A bulk change may be under way (its pacer lets timers run): the objects wait for the next move.
  if (FMouseMode != mmArrow || !PaintingEnabled || FBulk) return;
  std::vector<TInternalGraphicControl*> controls;
  // Only the objects under the hover pixel itself.
  ControlsIn(QRect(FHoverPoint, QSize(1, 1)), TControlLayer::Objects, controls);
  const auto until = TDrawingPainter::TClock::now() + PrepareTime;
  // Front first, as a click asks them.
  for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
    PrepareHitTest(static_cast<TObjectItem*>(*control)->Object());
    if (TDrawingPainter::TClock::now() >= until) {
      // Out of time: the next run starts over from the front of the list.
      FPrepareTimer.start(0);
      return;
    }
  }
}

void TVectorsView::mouseReleaseEvent(QMouseEvent* event) {
  TEventScope scope(FEvent, event);
  const QPoint point = SurfacePoint(event->position().toPoint());
  const bool last = event->buttons() == Qt::NoButton;
  Guarded([&] {
    // Read before the release, so the control that took the press also gets the release that ends
    // its hold.
    TInternalGraphicControl* captured = Capture();
    if (last) ReleaseMouse();
    if (captured)
      captured->MouseUp(event->button(), point.x() - captured->Left(), point.y() - captured->Top());
    else
      ViewMouseUp(event->button());
  });
}

void TVectorsView::ReleaseMouse() {
  SetCapture(nullptr);
  FViewHasMouse = false;
}

void TVectorsView::ViewMouseDown(Qt::MouseButton, QPoint point) {
  // The press point anchors panning and the rubber band.
  PressX = point.x();
  PressY = point.y();
  // In the arrow mode a press on the empty page clears the selection, unless Shift adds to it or
  // edit mode is on.
  if (FMouseMode == mmArrow && !(Modifiers() & Qt::ShiftModifier) && FDocument && !FDocument->EditMode) FSelects->Clear(false);
  if (FMouseMode == mmZoom || FMouseMode == mmDraw) {
    FSelecter->Show();
    // The rubber band starts as a rectangle of zero size at the press point.
    FSelecter->SetCorners(point.x(), point.y(), point.x(), point.y());
  }
  FHost->ClearActiveControl();
}

void TVectorsView::TrackCursor(QPoint point) {
  PrevCursorX = CursorX;
  PrevCursorY = CursorY;
  CursorX = point.x();
  CursorY = point.y();
  FCrossHair->TrackCursor();
}

void TVectorsView::ViewMouseMove(Qt::MouseButtons buttons, QPoint point) {
  TrackCursor(point);
  if (!(buttons & Qt::LeftButton)) return;
  // Grab and drag example: pressed at surface x 200 and moved to 190, dx is 10; after scrolling by
  // 10 the pointer is over surface x 200 again, so the next move starts from the press point once
  // more.
  if (FMouseMode == mmScroll || FMouseMode == mmShowPath) {
    // Grab and drag: the page point under the cursor stays under it.
    const int dx = PressX - point.x();
    if (dx != 0) SetScrollPosition(Qt::Horizontal, ScrollPosition(Qt::Horizontal) + dx);
    const int dy = PressY - point.y();
    if (dy != 0) SetScrollPosition(Qt::Vertical, ScrollPosition(Qt::Vertical) + dy);
  } else if (FMouseMode == mmZoom || FMouseMode == mmDraw) {
    if (Modifiers() & Qt::ControlModifier) {
      // With Ctrl the band is square, its side the larger extent: from (10, 10) to (40, 25) gives
      // 30, ending at (40, 40).
      const int e = std::max(point.x() - FSelecter->StartX, point.y() - FSelecter->StartY);
      FSelecter->SetEnd(FSelecter->StartX + e, FSelecter->StartY + e);
    } else {
      FSelecter->SetEnd(point.x(), point.y());
    }
  }
}

void TVectorsView::ViewMouseUp(Qt::MouseButton) {
  if (FMouseMode != mmZoom && FMouseMode != mmDraw) return;
  // The band is hidden before Finish acts on it.
  FSelecter->Hide();
  FSelecter->Finish();
}

// ---- the document's requests

void TVectorsView::DocumentChanged(TPolyLines* document) {
  // A document that goes takes its objects along; one that is replaced keeps them, without controls.
  if (document && FDocument) ReleaseItems();
  // Both ways the view lets go of whatever the last document left: edits, controls, frames and the
  // mouse.
  DropDocument();
  FDocument = document;
  RepaintView();
}

void TVectorsView::DropDocument() {
  // A document that goes inside its own update leaves no hourglass and no frozen surface behind.
  if (FBulk) {
    FBulk = false;
    QApplication::restoreOverrideCursor();
    viewport()->setUpdatesEnabled(true);
  }
  FEdits->Drop();
  // No Control pointers are cleared here: callers clear them first when the objects stay.
  FreeItems();
  FLastAdded = nullptr;
  FSelects->Hide();
  FSelecter->Hide();
  FSelecter->Document = nullptr;
  ReleaseMouse();
  FDocument = nullptr;
}

void TVectorsView::BeginBulkUpdate() {
  FBulk = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // While frozen, the viewport takes no repaints; EndBulkUpdate enables them and redraws the whole
  // picture.
  viewport()->setUpdatesEnabled(false);
  DeferObjects();
}

void TVectorsView::SettleBulkUpdate() {
  // Filing a whole drawing's objects may take a while: the event loop has its turns meanwhile, but
  // not while a failure is on its way out.
  TEventPacer pacer = std::uncaught_exceptions() > 0 ? TEventPacer() : MainThreadPacer();
  FileObjects(pacer);
}

void TVectorsView::EndBulkUpdate() {
  // Does nothing without a matching BeginBulkUpdate, or after DropDocument has ended it.
  if (!FBulk) return;
  FBulk = false;
  QApplication::restoreOverrideCursor();
  viewport()->setUpdatesEnabled(true);
  // The frame, the whole picture and the pending selection report catch up together after the
  // freeze.
  FSelects->MarkChanged();
  RepaintView();
  ScheduleFlush();
}

void TVectorsView::SetSurfaceSize(int width, int height) {
  // The scroll ranges stay as they are; UpdateScrollRanges sets them from the new size.
  if (width == FSurfaceWidth && height == FSurfaceHeight) return;
  FSurfaceWidth = width;
  FSurfaceHeight = height;
  // The cross-hair spans the whole page.
  FCrossHair->SetBounds(0, 0, width, height);
  RepaintView();
}

void TVectorsView::ResetScrollPosition() {
  SetScrollPosition(Qt::Horizontal, 0);
  SetScrollPosition(Qt::Vertical, 0);
}

void TVectorsView::UpdateScrollRanges() { SetScrollRanges(FSurfaceWidth + 10, FSurfaceHeight + 10); }

void TVectorsView::SetScrollRanges(int width, int height) {
  FRangeWidth = width;
  FRangeHeight = height;
  SetScrollRange(Qt::Horizontal, FRangeWidth);
  SetScrollRange(Qt::Vertical, FRangeHeight);
  RepaintView();
  // Each ruler repaints for its axis, whether or not its range actually changed.
  emit ScrollChanged(Qt::Horizontal);
  emit ScrollChanged(Qt::Vertical);
}

void TVectorsView::ReleaseItems() {
  // The objects stay behind, so each one's pointer to its control is cleared before the control is
  // freed.
  for (const std::unique_ptr<TObjectItem>& item : FItems) item->Object().Control = nullptr;
  FreeItems();
}

void TVectorsView::FreeItems() { TakeItems(); }

TVectorsView::TDroppedItems TVectorsView::TakeItems() {
  AbandonObjects();
  TDroppedItems dropped;
  dropped.FItems = std::move(FItems);
  // The vector moved from is cleared, so the view is left with no items.
  FItems.clear();
  return dropped;
}

TVectorsView::TDroppedItems::TDroppedItems() = default;
TVectorsView::TDroppedItems::TDroppedItems(TDroppedItems&&) noexcept = default;
// Whatever is not yet freed goes when the holder does.
TVectorsView::TDroppedItems::~TDroppedItems() { Free(FItems.size()); }

TVectorsView::TDroppedItems& TVectorsView::TDroppedItems::operator=(TDroppedItems&& other) noexcept {
  // Controls already held are freed before the other holder's are taken over.
  Free(FItems.size());
  FItems = std::move(other.FItems);
  other.FItems.clear();
  return *this;
}

bool TVectorsView::TDroppedItems::Free(std::size_t count) {
  // From the back, count at a time: with 5 controls, Free(2) leaves 3 and returns true; Free(10)
  // leaves none and returns false.
  for (; count > 0 && !FItems.empty(); --count) {
    Orphan(*FItems.back());
    FItems.pop_back();
  }
  return !FItems.empty();
}

TVectorsView::TDroppedItems TVectorsView::DropDrawing() {
  // Detached first, so the document reaches the view no more while the view lets go.
  if (FDocument) FDocument->SetView(nullptr);
  // Taken before DropDocument, whose FreeItems then finds nothing and the controls survive in the
  // holder.
  TDroppedItems dropped = TakeItems();
  DropDocument();
  return dropped;
}

void TVectorsView::PlaceObject(TGrObj& object) {
  TObjectItem* item = ItemOf(object);
  // The first placement makes the control, at the end of FItems with its index as its slot; later
  // placements only move it.
  if (!item) {
    auto made = std::make_unique<TObjectItem>(*this, object);
    item = made.get();
    item->FSlot = FItems.size();
    FItems.push_back(std::move(made));
    object.Control = item;
  }
  item->SetBounds(object.Left, object.Top, object.Width, object.Height);
  item->SetParent(this);
  if (object.Flags & ofSelected) {
    // A selected object that moved or came back moves the selection frame.
    FSelects->MarkChanged();
    ScheduleFlush();
  }
}

void TVectorsView::ForgetObject(TGrObj& object) {
  // The edit frame and the unreported selection must not keep the object that goes.
  if (FEdits->EditedObject() == &object) FEdits->Drop();
  if (FLastAdded == &object) FLastAdded = nullptr;
  TObjectItem* item = ItemOf(object);
  object.Control = nullptr;
  if (!item) return;
  // The last control takes the place of the one that goes.
  const std::size_t slot = item->FSlot;
  // Removal by swap: with 5 controls and slot 1 forgotten, the control at slot 4 moves to slot 1
  // and takes that slot; the forgotten one, now last, is freed. The last one swaps with itself.
  FItems[slot].swap(FItems.back());
  FItems[slot]->FSlot = slot;
  FItems.pop_back();
}

void TVectorsView::ForgetAllObjects() {
  FEdits->Drop();
  FLastAdded = nullptr;
  // The objects stay, so their Control pointers are cleared.
  ReleaseItems();
  FSelects->MarkChanged();
  RepaintView();
  ScheduleFlush();
}

void TVectorsView::RepaintObject(TGrObj& object) {
  // An edited object's control is off the surface, so the edit frame follows the object instead.
  if (FEdits->EditedObject() == &object) {
    FEdits->FollowObject();
    return;
  }
  if (TObjectItem* item = ItemOf(object)) item->Invalidate();
}

void TVectorsView::EditingChanged(TGrObj& object, bool on) {
  FEdits->Hide();
  TObjectItem* item = ItemOf(object);
  // While edited, the control leaves the surface and the edit frame shows the object; it returns
  // when editing ends.
  if (on) {
    FEdits->SetObject(&object);
    if (item) item->SetParent(nullptr);
  } else {
    // Editing that ends for another object leaves the edit frame where it is.
    if (FEdits->EditedObject() == &object) FEdits->SetObject(nullptr);
    if (item) item->SetParent(this);
  }
  FEdits->Refresh();
}

void TVectorsView::EditModeChanged(bool on) {
  FSelects->UpdateFrame();
  // Leaving edit mode puts the cross-hair back above everything.
  if (!on) FCrossHair->BringToFront();
}

void TVectorsView::VertexChanged(TGrVertex& vertex, bool select) { FEdits->VertexChanged(vertex, select); }

TGrVertex* TVectorsView::SelectedHandleVertex(TGrPolyLine& polyline) {
  // Only the edited polyline has handles with a selected vertex.
  return FEdits->EditedObject() == &polyline ? FEdits->SelectedVertex() : nullptr;
}

void TVectorsView::FramesChanged() {
  FSelects->UpdateFrame();
  if (FEdits->EditedObject()) FEdits->FollowObject();
}

void TVectorsView::SelectionChanged(TGrObj* added) {
  // The report waits for FlushUpdates: several changes in one turn give one signal, naming the
  // latest object added.
  FSelectionChanged = true;
  if (added) FLastAdded = added;
  FSelects->MarkChanged();
  ScheduleFlush();
}

}  // namespace strovex
