#pragma once
// The drawing surface of a document window: the white page at the document's zoom inside a scroll
// area, with every drawing object, the grid, the travel path, the rubber band, the cross-hair, the
// selection frame, the edit frame and the vertex handles painted on it as lightweight controls.
//
// Coordinates called "surface pixels" (view pixels) are page pixels: the page's top left corner is
// (0, 0) whatever the scroll position. The page may be wider than any widget, so the widget is only
// the visible part (the scroll area's viewport) and the scroll ranges are the page's size plus 10.
//
// The objects are drawn into a cached picture of the visible part, re-drawn only where the drawing
// changed, or wholly after a zoom, a scroll or a change of the display; the frames, handles, rubber
// band and cross-hair are painted over that picture, so moving them never re-draws the drawing. A
// large drawing is drawn in slices of the event loop (TDrawingPainter), the picture shown as far as
// it is drawn, so that the editor answers the operator meanwhile.
//
// For the document window: set a host (window services), the display options (grid, line skeleton,
// dialect), the mouse mode and drawing shape from the window's actions, and use ZoomToFit,
// ZoomToRect, the scroll positions, the selection operations and the signals below.

#include <QAbstractScrollArea>
#include <QImage>
#include <QInputEvent>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "editor/model/DocumentView.h"
#include "editor/model/EditorFunctions.h"
#include "editor/model/EditorSettings.h"
#include "editor/view/ControlSurface.h"
#include "editor/view/DrawingPainter.h"
#include "editor/view/VectorsViewHost.h"

namespace strovex {

class TPolyLines;
class TObjectItem;
class TCrossHair;
class TSelecter;
class TGrSelects;
class TGrEdits;

class TVectorsView : public QAbstractScrollArea, public IDocumentView, public TControlSurface {
  Q_OBJECT

 public:
  // Mouse modes (MouseMode).
  static constexpr uint8_t mmArrow = 0, mmScroll = 1, mmZoom = 2, mmDraw = 3, mmShowPath = 4;
  // What the rubber band makes (DrawShape).
  static constexpr uint8_t dsZoom = 0, dsLine = 1, dsRectangle = 2, dsTriangle = 3, dsEllipse = 4, dsDrill = 5;

  // The settings object must outlive the view. The document comes later: a TPolyLines created with
  // this view as its view attaches itself.
  explicit TVectorsView(const TEditorSettings& settings, QWidget* parent = nullptr);
  ~TVectorsView() override;

  const TEditorSettings& Settings() const { return FSettings; }
  TPolyLines* Document() const { return FDocument; }
  // The window's services; nullptr restores the defaults. The host must outlive the view or be reset.
  void SetHost(TVectorsViewHost* host);
  TVectorsViewHost& Host() const { return *FHost; }

  uint8_t MouseMode() const { return FMouseMode; }
  // Sets the mode's cursor and repaints (the path display comes and goes with mode 4).
  void SetMouseMode(uint8_t mode);
  uint8_t DrawShape() const { return FDrawShape; }
  void SetDrawShape(uint8_t shape) { FDrawShape = shape; }

  // The window's view options: the grid (acViewGrid), the line skeleton (acViewLineSkeleton) and
  // the dialect of the command list (true while acGenerateKf is not checked).
  bool GridVisible() const { return FGridVisible; }
  void SetGridVisible(bool visible);
  bool LineSkeleton() const { return FLineSkeleton; }
  void SetLineSkeleton(bool on);
  void SetPlotDialect(bool plot) { FPlotDialect = plot; }

  // The window's zoom (through the host).
  double WindowZoom() const { return FHost->WindowZoom(*this); }
  // The whole page, or the selection (nothing when empty), zoomed into the scroll area.
  void ZoomToFit(bool wholePage);
  // A rectangle of points (in the order top, left, right, bottom) centred at 85 % of the client area.
  void ZoomToRect(const TObjectBounds& rect);

  int ScrollPosition(Qt::Orientation orientation) const;
  void SetScrollPosition(Qt::Orientation orientation, int position);
  // The scroll range along an axis (the scrolled extent): the page's size in pixels plus 10 after
  // a zoom or a change of the page, or as set.
  int ScrollRange(Qt::Orientation orientation) const;
  void SetScrollRanges(int width, int height);
  // The page's size in pixels (the view's width and height).
  int SurfaceWidth() const { return FSurfaceWidth; }
  int SurfaceHeight() const { return FSurfaceHeight; }
  // Surface pixel of a point of the viewport, and back.
  QPoint SurfacePoint(QPoint viewportPoint) const;
  QPoint ViewportPoint(QPoint surfacePoint) const;

  // Where the last button went down, and the cursor of the last two moves (surface pixels).
  int PressX = 0, PressY = 0;
  int CursorX = 0, CursorY = 0, PrevCursorX = 0, PrevCursorY = 0;

  TGrSelects& Selects() const { return *FSelects; }
  TGrEdits& Edits() const { return *FEdits; }
  TCrossHair& CrossHair() const { return *FCrossHair; }
  TSelecter& Selecter() const { return *FSelecter; }

  // Every object of the document, in document order, becomes selected (the window asks first).
  void SelectAll();
  // The object's control goes to the front (back) of the drawing; in edit mode the handles follow
  // to the front.
  void BringObjectToFront(TGrObj& object);
  void SendObjectToBack(TGrObj& object);
  // Repaints the whole page (after a change of what the drawing looks like).
  void RepaintView();
  // Runs the pending frame update and repaints what is waiting now, instead of from the event loop.
  void FlushUpdates();
  // How often the drawing was drawn into the cached picture, wholly or in part (tests, benchmarks).
  int CacheRenders() const { return FCacheRenders; }
  // Whether the picture still waits for parts of the drawing; FinishDrawing draws them now, instead
  // of slice by slice from the event loop (tests, benchmarks).
  bool DrawingPending() const;
  void FinishDrawing();
  // The drawing painter of the last drawing begun (benchmarks: what it made and skipped).
  const TDrawingPainter& DrawingPainter() const { return FDrawingPainter; }

  // The view's own mouse-move handling at a surface point: cursor, cross-hair, pan and rubber band.
  // Objects and frames pass the moves they take on to it so that the cross-hair follows.
  void ViewMouseMove(Qt::MouseButtons buttons, QPoint point);
  // Moves the cursor position (and the cross-hair) without the rest of the mouse handling.
  void TrackCursor(QPoint point);
  // Errors of mouse handling go to the host's error box.
  template <class Action>
  void Guarded(Action&& action);

  // The object's control, or nullptr when it has none.
  TObjectItem* ItemOf(const TGrObj& object) const;

  // The controls of a drawing that left its view at once (DropDrawing): off every surface, freed a
  // part at a time.
  class TDroppedItems {
   public:
    TDroppedItems();
    TDroppedItems(TDroppedItems&&) noexcept;
    TDroppedItems& operator=(TDroppedItems&&) noexcept;
    ~TDroppedItems();
    // Frees up to count controls; false when none is left.
    bool Free(std::size_t count);

   private:
    friend class TVectorsView;
    std::vector<std::unique_ptr<TObjectItem>> FItems;
  };
  // The document leaves the view, and every object's control the surface, without a step per object:
  // the document (no longer shown, its objects' controls no longer valid) and the controls, which the
  // caller frees, can then go a part at a time.
  TDroppedItems DropDrawing();

  // IDocumentView
  void BeginBulkUpdate() override;
  void SettleBulkUpdate() override;
  void EndBulkUpdate() override;
  void SetSurfaceSize(int width, int height) override;
  void ResetScrollPosition() override;
  void UpdateScrollRanges() override;
  void PlaceObject(TGrObj& object) override;
  void ForgetObject(TGrObj& object) override;
  void ForgetAllObjects() override;
  void RepaintObject(TGrObj& object) override;
  void EditingChanged(TGrObj& object, bool on) override;
  void EditModeChanged(bool on) override;
  void VertexChanged(TGrVertex& vertex, bool select) override;
  TGrVertex* SelectedHandleVertex(TGrPolyLine& polyline) override;
  void FramesChanged() override;
  bool IsPlotDialect() const override { return FPlotDialect; }
  bool IsShiftDown() const override { return Modifiers() & Qt::ShiftModifier; }
  void DocumentChanged(TPolyLines* document) override;
  void SelectionChanged(TGrObj* added) override;

  // TControlSurface
  Qt::KeyboardModifiers Modifiers() const override;

 signals:
  // The cursor moved over the surface (every move, whatever control takes it): the status bar's
  // cursor position and the rulers' cursor lines follow. Surface pixels.
  void CursorMoved(int x, int y);
  // The scroll position or range along an axis changed, or the view was resized: its ruler repaints.
  void ScrollChanged(Qt::Orientation orientation);
  // The selection changed (reported once per event-loop turn).
  void SelectedObjectsChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void Invalidated(const QRect& rect, TControlLayer layer) override;

 private:
  void ViewMouseDown(Qt::MouseButton button, QPoint point);
  // Nobody holds the mouse any more.
  void ReleaseMouse();
  void ViewMouseUp(Qt::MouseButton button);
  void ScheduleFlush();
  void DropDocument();
  // Frees every object's control; the objects stay (their pointers to it are cleared).
  void ReleaseItems();
  // Frees every object's control, leaving the objects alone.
  void FreeItems();
  // Every object's control leaves the surface at once and the view's keeping.
  TDroppedItems TakeItems();
  // Draws what the picture waits for until `until`; true when nothing is left.
  bool UpdateCache(const QRect& visible, TDrawingPainter::TClock::time_point until);
  // Draws the background of an area into the picture and begins drawing its objects: they are gathered
  // back to front (a step each slice, for a large drawing), then drawn.
  void StartDrawing(const QRect& area);
  bool Drawing() const { return FPainterPending || FDrawingPainter.Active(); }
  void StopDrawing();
  // Draws the background of an area into the picture; returns the part of the area on the page (where
  // objects are drawn).
  QRect RenderBackground(const QRect& area);
  void ScheduleSlice(int delay);
  void DrawSlice();
  // While the pointer hovers in the arrow mode, the objects under it prepare their hit tests between
  // events, a slice at a time, so that a click finds them ready.
  void PrepareHitTests();
  QRect VisibleSurface() const;
  void SetScrollRange(Qt::Orientation orientation, int range);

  const TEditorSettings& FSettings;
  TVectorsViewHost FDefaultHost;
  TVectorsViewHost* FHost = &FDefaultHost;
  TPolyLines* FDocument = nullptr;
  uint8_t FMouseMode = mmArrow;
  uint8_t FDrawShape = dsZoom;
  bool FGridVisible = true;
  bool FLineSkeleton = true;
  bool FPlotDialect = false;
  int FSurfaceWidth = 0;
  int FSurfaceHeight = 0;
  int FRangeWidth = 10;
  int FRangeHeight = 10;
  bool FBulk = false;

  // The objects' controls, owned here; an object finds its own through its Control pointer, and a
  // control its place here through its slot.
  std::vector<std::unique_ptr<TObjectItem>> FItems;
  std::unique_ptr<TCrossHair> FCrossHair;
  std::unique_ptr<TSelecter> FSelecter;
  std::unique_ptr<TGrSelects> FSelects;
  std::unique_ptr<TGrEdits> FEdits;

  // Mouse dispatch: the modifiers of the event being handled and who holds the mouse.
  const QInputEvent* FEvent = nullptr;
  bool FViewHasMouse = false;

  // How long one slice of drawing runs before the event loop has its turn.
  static constexpr std::chrono::milliseconds SliceTime{40};
  // The same while long work hands control over (TEventPacer::HandingOver): the slice falls in the
  // same wait of the loop as a turn of that work.
  static constexpr std::chrono::milliseconds HandOverSliceTime{10};
  static std::chrono::milliseconds SliceBudget();
  // The same for preparing hit tests, shorter: its slices may fall in one turn of the loop with a
  // slice of drawing.
  static constexpr std::chrono::milliseconds PrepareTime{15};

  // The cached picture of the visible part: background, grid, path and objects.
  QImage FCache;
  QPoint FCacheOrigin;  // surface pixel at the picture's top left corner
  bool FCacheValid = false;
  int FCacheRenders = 0;
  // Surface rectangles still to draw in the picture, and rectangles waiting for a repaint: few,
  // merged into one when many.
  std::vector<QRect> FCacheDirty;
  std::vector<QRect> FPending;
  bool FFlushScheduled = false;
  // The drawing under way: the objects of the area on the page, drawn into the picture over its background.
  TDrawingPainter FDrawingPainter;
  // The objects of the area, gathered back to front before the painter starts on them.
  std::optional<TSpatialIndex::TBackToFront> FGathering;
  std::vector<TObjectItem*> FGatheredItems;
  bool FPainterPending = false;  // from StartDrawing until the painter starts
  QRect FDrawingArea;
  QRect FDrawingClip;  // the part of the area on the page
  uint64_t FDrawingGeneration = 0;
  QTimer FSliceTimer;
  bool FSliceScheduled = false;
  QTimer FPrepareTimer;
  QPoint FHoverPoint;
  bool FDestroying = false;
  TGrObj* FLastAdded = nullptr;  // the object last added to the selection, not yet reported
  bool FSelectionChanged = false;
};

template <class Action>
void TVectorsView::Guarded(Action&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    FHost->ShowError(e.what());
  }
}

}  // namespace strovex
