#pragma once
// The modal "Preview" of a loaded G-code program: the toolpath in an isometric view on a white area,
// feed moves solid and rapid moves dotted, with "Continue" and "Cancel". The caption says how many lines
// of the program were not read.

#include <QDialog>
#include <QPixmap>
#include <QWidget>

#include "plugins/gcode/GCodeReader.h"

namespace strovex {

// The area the toolpath is drawn on. The drawing is kept until the area's size changes, so that a
// repaint does not run the whole program again.
class TPreviewArea : public QWidget {
 public:
  TPreviewArea(CGCodeReader& reader, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CGCodeReader& FReader;
  QPixmap FDrawing;
};

class CPreviewDialog : public QDialog {
 public:
  explicit CPreviewDialog(CGCodeReader& reader, QWidget* parent = nullptr);
};

// Shows the preview of the reader's program modally over the host's active window; true when the
// operator chose "Continue". Raises when there is no application object or not on its thread.
bool RunPreview(CGCodeReader& reader);

}  // namespace strovex
