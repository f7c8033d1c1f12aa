/*
 * Builds the optimization dialog and runs it. The dialog has three check boxes and Start and
 * Cancel buttons. Choice reports only the angle and position boxes. RunOptimization shows the
 * dialog modally over the host's widget. When Start is pressed, it optimizes the reader's document
 * and shows the returned report; the host's dialect action runs on every way out.
 */
#include "editor/ui/TOptiomizationDlgForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/io/HGPLReader.h"
#include "editor/ui/PathToolsHost.h"

namespace strovex {

TOptiomizationDlgForm::TOptiomizationDlgForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OptiomizationDlgForm");
  setWindowTitle("Optimization");

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* byTools = new QCheckBox("Optimization by tools", panel);
  byTools->setObjectName("cbByTools");
  byTools->setChecked(true);
  // The tools box is fixed on and cannot be changed, and Choice does not read it.
  byTools->setEnabled(false);
  FByAngle = new QCheckBox("Optimization by angle", panel);
  FByAngle->setObjectName("cbByAngle");
  FByAngle->setChecked(true);
  FByPosition = new QCheckBox("Position Optimization", panel);
  FByPosition->setObjectName("cbByPosition");
  auto* checks = new QVBoxLayout(panel);
  checks->addWidget(byTools);
  checks->addWidget(FByAngle);
  checks->addWidget(FByPosition);

  auto* start = new QPushButton("Start", this);
  start->setObjectName("bStart");
  // As the default button, Start is pressed by Enter.
  start->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("bCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addLayout(buttons);
  connect(start, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TOptimizationChoice TOptiomizationDlgForm::Choice() const { return {FByAngle->isChecked(), FByPosition->isChecked()}; }

void RunOptimization(IPathToolsHost& window) {
  // The command list is refreshed however the dialog ends.
  struct TDialectRefresh {
    IPathToolsHost& Window;
    // The destructor runs when the function returns after Cancel, after the report, and when an
    // exception leaves RunOptimizations or ShowInformation.
    ~TDialectRefresh() { Window.RunDialectAction(); }
  } refresh{window};
  TOptiomizationDlgForm dialog(window.HostWidget());
  // Cancel and closing the window both end here without touching the document.
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string report = RunOptimizations(*window.Reader().Document, dialog.Choice());
  window.ShowInformation(QString::fromStdString(report));
}

}  // namespace strovex
