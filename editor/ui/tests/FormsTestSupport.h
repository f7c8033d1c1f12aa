#pragma once
// Test helpers for the editor's windows: a drawing surface stand-in whose dialect a test sets, and a
// document with polylines and drill points made from point lists.

#include <functional>
#include <initializer_list>

#include "editor/model/PolyLines.h"

namespace strovex::forms_test {

// A surface that only answers the document's questions; the dialect comes from the test.
class TTestView : public IDocumentView {
 public:
  std::function<bool()> Plot = [] { return false; };
  int repaints = 0;

  void BeginBulkUpdate() override {}
  void SettleBulkUpdate() override {}
  void EndBulkUpdate() override {}
  void SetSurfaceSize(int, int) override {}
  void ResetScrollPosition() override {}
  void UpdateScrollRanges() override {}
  void PlaceObject(TGrObj&) override {}
  void ForgetObject(TGrObj&) override {}
  void ForgetAllObjects() override {}
  void RepaintObject(TGrObj&) override { ++repaints; }
  void EditingChanged(TGrObj&, bool) override {}
  void EditModeChanged(bool) override {}
  void VertexChanged(TGrVertex&, bool) override {}
  TGrVertex* SelectedHandleVertex(TGrPolyLine&) override { return nullptr; }
  void FramesChanged() override {}
  bool IsPlotDialect() const override { return Plot(); }
  bool IsShiftDown() const override { return false; }
};

struct TPoint {
  double X, Y;
};

inline TGrPolyLine* AddLine(TPolyLines& document, std::initializer_list<TPoint> points, uint8_t tool = 1) {
  TGrPolyLine* line = document.AppendPolyLine();
  line->ToolNumber = tool;
  for (const TPoint& p : points) line->AppendVertex(p.X, p.Y);
  line->RecalcBounds();
  return line;
}

inline TGrDrill* AddDrill(TPolyLines& document, double x, double y, uint8_t tool = 1) {
  TGrDrill* drill = document.AddDrill();
  drill->ToolNumber = tool;
  drill->X = x;
  drill->Y = y;
  drill->RecalcBounds();
  return drill;
}

// Puts the object into edit mode: its lines fill the document's command list.
inline void Edit(TPolyLines& document, TGrObj* object) {
  document.SetEditMode(false);
  document.Selects.Clear();
  document.Selects.Add(object);
  document.SetEditMode(true);
}

}  // namespace strovex::forms_test
