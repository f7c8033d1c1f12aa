#pragma once
// The modal "Preview" of a loaded G-code program: the toolpath in an isometric view on a white area,
// feed moves solid and rapid moves dotted, with "Continue" and "Cancel". The caption says how many lines
// of the program were not read; a note under the picture, how many arcs are drawn from where the path
// before them ends because their start is not known.

#include <QDialog>
#include <QImage>
#include <QWidget>

#include "plugins/gcode/GCodeReader.h"

namespace strovex {

// The area the toolpath is drawn on, of a fixed size. Its picture is drawn once, when the area is made,
// and a repaint only shows it again.
class TPreviewArea : public QWidget {
 public:
  TPreviewArea(CGCodeReader& reader, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FDrawing;
};

class CPreviewDialog : public QDialog {
 public:
  explicit CPreviewDialog(CGCodeReader& reader, QWidget* parent = nullptr);
};

// Shows the preview of the reader's program modally over the host's active window; true when the
// operator chose "Continue". Raises when there is no application object or not on its thread.
bool RunPreview(CGCodeReader& reader);

}  // namespace strovex
