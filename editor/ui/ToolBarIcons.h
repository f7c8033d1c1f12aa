#pragma once
// The pictures of the editor's tool-bar buttons, drawn at run time: the frame's file and window
// commands and the document window's save, zoom, mouse-mode and drawing commands.

#include <QIcon>

namespace strovex {

enum class TToolBarIcon {
  New, Open, Cascade, TileHorizontally, TileVertically, Help,
  Save, WorkSpace, Arrow, ShowPath, Scroll, Delete, ZoomArea, ZoomSelected, FitPage,
  Line, Rectangle, Triangle, Ellipse, Drill, EditMode
};

QIcon ToolBarIcon(TToolBarIcon icon);

}  // namespace strovex
