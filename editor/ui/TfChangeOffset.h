#pragma once
// The window that sets the offset mode of the selected objects.

#include <QDialog>

class QButtonGroup;

namespace strovex {

class TPolyLines;

class TfChangeOffset : public QDialog {
 public:
  explicit TfChangeOffset(int mode, QWidget* parent = nullptr);

  int Mode() const;

 private:
  QButtonGroup* grbOffsetMode = nullptr;
};

// Asks for the offset mode of the document's selected objects and applies it; false when nothing is
// selected or the window was cancelled.
bool ChangeOffsetMode(TPolyLines& document, QWidget* owner);

}  // namespace strovex
