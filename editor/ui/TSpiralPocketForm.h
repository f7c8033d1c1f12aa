#pragma once
// The "Spiral pocket" dialog: the tool, the overlap, the Z step and the method of a pocket fill, and
// RunPocketFill, which fills every selected polyline of a document with it.

#include <QDialog>

#include <functional>

#include "editor/ops/PocketFill.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace strovex {

class TToolTable;

class TSpiralPocketForm : public QDialog {
 public:
  explicit TSpiralPocketForm(const TToolTable& tools, QWidget* parent = nullptr);

  // The tool of the chosen item (0 without tools).
  uint16_t ToolNumber() const;
  double Factor() const;
  TPocketFillMethod Method() const;
  QString ZStepText() const;

  // Shows why "Go" was refused; a message box unless a test puts its own in place.
  std::function<void(const QString&)> OnRefusal;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cbToolsOfPenChange();
  void bGoClick();

  const TToolTable& FTools;
  QComboBox* cbToolsOfPen;
  QLineEdit* eToolDiameter;
  QLineEdit* eToolDepth;
  QSpinBox* seToolOverlap;
  QLineEdit* eZStep;
  QButtonGroup* grbFillMethod;
  QPushButton* bGo;
};

// Nothing without a selection. Otherwise the dialog; on "Go" every selected polyline is filled with
// the chosen method, and true is returned. An invalid Z step raises "Not correct value of ZStep.";
// an error of a fill ends the run (what earlier polylines gained stays) and is raised.
bool RunPocketFill(TPolyLines& document, const TToolTable& tools, QWidget* owner = nullptr);

}  // namespace strovex
