#pragma once
// What the drawing surface asks of the document window that holds it. The defaults serve a surface
// without a window (tests, previews): the document's zoom is the window's, errors beep.

#include <QPoint>

#include <string>

namespace strovex {

class TGrObj;
class TRealVertex;
class TVectorsView;

class TVectorsViewHost {
 public:
  virtual ~TVectorsViewHost() = default;

  // The window's zoom (rulers and grid read it) and its setter, which may lower a zoom above the
  // largest allowed one (with a beep) before it zooms the document.
  virtual double WindowZoom(const TVectorsView& view) const;
  virtual void SetWindowZoom(TVectorsView& view, double zoom);
  // The window's current tool goes to a newly drawn object (by tool number).
  virtual void AssignCurrentTool(TGrObj& /*object*/) {}
  // The window's arrow-mode action: checks itself, unchecks the other mode actions and sets mode 0.
  virtual void MouseModeArrow(TVectorsView& view);
  // An object was added to the selection: the tool box shows its tool.
  virtual void ObjectSelected(const TGrObj& /*object*/) {}
  // A button went down on the surface: the keyboard focus leaves the command list.
  virtual void ClearActiveControl() {}
  // The right button went down on a vertex handle: the vertex menu pops up for it.
  virtual void PopupVertexMenu(TRealVertex& /*handle*/, QPoint /*globalPosition*/) {}
  virtual void Beep();
  // An error of a mouse action or a posted vertex deletion, for the application's error box.
  virtual void ShowError(const std::string& message);
};

}  // namespace strovex
