#pragma once
// The modal "Tools" dialog of an import: a grid with one row per key of the tool assignment map (a
// colour number or a program tool number) in which the operator picks one of the editor's tools, and
// the choice of what length one unit of the file stands for. Continue is its only way out: Escape and the
// window's close request do nothing, so an import never goes on with tools half assigned.

#include <QDialog>
#include <functional>

#include "plugins/common/ToolAssignment.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace strovex {

class CToolsDialog : public QDialog {
  Q_OBJECT

 public:
  // map and tools must outlive the dialog.
  CToolsDialog(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TToolRowKind rows, TUnitChoice preset,
               QWidget* parent = nullptr);

  // The unit choice; final once the dialog was accepted.
  const TUnitChoice& Unit() const { return FAssignment.Unit(); }
  QTableWidget* Grid() const { return FGrid; }

  // Shows a message for the operator (the desktop's message box unless a test answers it).
  std::function<void(const QString&)> OnWarning;

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildGrid(TToolRowKind rows);
  void OnMetric();
  void OnImperial();
  void OnCustom();
  void OnContinue();

  TToolAssignment FAssignment;
  QTableWidget* FGrid;
  QButtonGroup* FUnits;
  QLineEdit* FFactor;
  QPushButton* FContinue;
};

}  // namespace strovex
