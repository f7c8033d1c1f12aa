#pragma once
// A document: the ordered, owning list of drawing objects on a page. The order is the cutting
// order. All geometry is in points (1/PointsPerMm mm), X to the right, Y downward from the top.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/model/CommandLineList.h"
#include "editor/model/DocumentView.h"
#include "editor/model/EditorSettings.h"
#include "editor/model/GrDrill.h"
#include "editor/model/GrPolyLine.h"
#include "editor/model/ObjectSelection.h"
#include "platform/EventPacer.h"

namespace strovex {

struct TIntRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// After a pass over one object: a polyline of many vertices took as long as thousands of small
// objects, so the pacer looks at the clock at once.
void PaceAfter(TEventPacer& pacer, const TGrObj& object);

class TPolyLines {
 public:
  // The settings object must outlive the document; the view may be nullptr.
  explicit TPolyLines(const TEditorSettings& settings, IDocumentView* view = nullptr);
  ~TPolyLines();
  TPolyLines(const TPolyLines&) = delete;
  TPolyLines& operator=(const TPolyLines&) = delete;

  const TEditorSettings& Settings() const { return FSettings; }
  IDocumentView* View() const { return FView; }
  // A view that goes before its document detaches itself here.
  void SetView(IDocumentView* view);

  double Zoom = 1.0;  // pixels per point
  int PageHeight = 20;
  int PageWidth = 20;
  bool EditMode = false;
  bool Clearing = false;
  int UpdateLock = 0;
  int PointsPerMm;
  TCommandLineList* CommandListBox = nullptr;
  int XOffset;
  int YOffset;
  double MaxSpeedTravelXY;
  double MaxSpeedCuttingXY;
  double MaxSpeedZ;
  TObjectSelection Selects;

  int Count() const { return static_cast<int>(FItems.size()); }
  TGrObj* Objects(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }

  void Clear();
  void DeleteObject(int index);
  // Frees every selected object in one pass; the rest keep their order.
  void DeleteSelection();
  // Removes every polyline with fewer than 2 vertices, keeping the order of the rest. Looking for them
  // hands control to the event loop through pacer now and then.
  void DeleteShortPolyLines(TEventPacer pacer = {});
  // Removes every object the predicate picks, keeping the order of the rest, in one pass.
  void DeleteObjectsIf(const std::function<bool(const TGrObj&)>& remove);
  // For a document that no window shows any more: frees up to count objects from the end, telling
  // nobody (the selection keeps pointers it never follows again); false when none is left.
  bool FreeObjects(std::size_t count);
  // The objects at the two indices change places.
  void ExchangeObjects(int first, int second);
  // Reorders the objects by `less`; objects that compare equal keep their order.
  void StableSortObjects(const std::function<bool(const TGrObj&, const TGrObj&)>& less);
  // The last polyline emptied when it has fewer than 2 vertices, else a new one at the end.
  TGrPolyLine* AddPolyLine();
  // A new polyline at the end, even when an earlier one could be reused.
  TGrPolyLine* AppendPolyLine();
  TGrDrill* AddDrill();
  TGrObj* PreviousObject(const TGrObj* object) const;
  // The object in edit mode, or nullptr.
  TGrObj* EditedObject() const;
  // The end point of the last object up to and including `object` that has one: an empty polyline
  // leaves the tool where the object before it ended. Nothing when no such object comes before.
  std::optional<TRealPoint> EndPointUpTo(const TGrObj* object) const;

  // The passes over every object of these hand control to the event loop through pacer now and then;
  // the outcome is the same as without.
  void SetPageWidth(int width);
  void SetPageHeight(int height);
  void SetZoom(double zoom, TEventPacer pacer = {});
  // false begins a bulk update, true ends one; the painting flags follow the lock.
  void SetUpdateState(bool finished);
  void SetEditMode(bool on);
  void LeaveEditing();
  TIntRect GetBounds(TEventPacer pacer = {});
  // With print, the geometry of the objects as moved goes into it in the same pass.
  void FitPage(int xMargin, int yMargin, int drawingHeight, int drawingWidth, const TIntRect& bounds,
               TDrawingPrint* print = nullptr, TEventPacer pacer = {});
  bool IsPlotDialect() const { return FView && FView->IsPlotDialect(); }

 private:
  int IndexOf(const TGrObj* object) const;
  void Reindex();
  // Leaves edit mode when the edited object is one that `removed` picks (or there is none).
  void LeaveEditModeIf(const std::function<bool(const TGrObj&)>& removed);
  template <class T>
  T* Append(std::unique_ptr<T> object);

  const TEditorSettings& FSettings;
  IDocumentView* FView;
  std::vector<std::unique_ptr<TGrObj>> FItems;
  // The last polyline of the list (nullptr: there is none) while FLastPolyLineKnown holds, so that
  // appending to long documents never searches backwards.
  TGrPolyLine* FLastPolyLine = nullptr;
  bool FLastPolyLineKnown = true;
};

// Holds a document's update lock for a scope, also when the work in it fails.
class TDocumentUpdate {
 public:
  explicit TDocumentUpdate(TPolyLines& document) : FDocument(document) { FDocument.SetUpdateState(false); }
  ~TDocumentUpdate() { FDocument.SetUpdateState(true); }
  TDocumentUpdate(const TDocumentUpdate&) = delete;
  TDocumentUpdate& operator=(const TDocumentUpdate&) = delete;

 private:
  TPolyLines& FDocument;
};

}  // namespace strovex
