#pragma once
// The "Optimization" dialog: which of the path optimisers to run on a document window (by tools
// always runs), and RunOptimization, which runs them and reports what they did.

#include <QDialog>

#include "editor/ops/PathOptimization.h"

class QCheckBox;

namespace strovex {

class IPathToolsHost;

class TOptiomizationDlgForm : public QDialog {
 public:
  explicit TOptiomizationDlgForm(QWidget* parent = nullptr);
  TOptimizationChoice Choice() const;

 private:
  QCheckBox* FByAngle;
  QCheckBox* FByPosition;
};

// The dialog; on "Start" the chosen optimisers run on the window's document and their report is
// shown. Confirmed or cancelled, the window's dialect action then runs again, also when an
// optimiser fails (its error is raised afterwards).
void RunOptimization(IPathToolsHost& window);

}  // namespace strovex
