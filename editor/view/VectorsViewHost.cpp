/*
 * Default host answers for a surface without a window: the zoom lives in the view's document,
 * arrow mode is set on the view itself, and errors are logged as Qt warnings, then beep.
 */
#include "editor/view/VectorsViewHost.h"

#include <QApplication>
#include <QtGlobal>

#include "editor/model/PolyLines.h"
#include "editor/view/VectorsView.h"

namespace strovex {

// With no document the zoom reads as 1.0, and the setter below does nothing.
double TVectorsViewHost::WindowZoom(const TVectorsView& view) const { return view.Document() ? view.Document()->Zoom : 1.0; }

void TVectorsViewHost::SetWindowZoom(TVectorsView& view, double zoom) {
  if (view.Document()) view.Document()->SetZoom(zoom);
}

void TVectorsViewHost::MouseModeArrow(TVectorsView& view) { view.SetMouseMode(TVectorsView::mmArrow); }

void TVectorsViewHost::Beep() { QApplication::beep(); }

void TVectorsViewHost::ShowError(const std::string& message) {
  qWarning("%s", message.c_str());
  Beep();
}

}  // namespace strovex
