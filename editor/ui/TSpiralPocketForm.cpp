/*
 * Collects the parameters of a spiral pocket fill and runs it on a document's selection. The
 * dialog fills its tool combo from the tool table and shows the chosen tool's diameter and depth
 * in read-only fields. "Go" accepts only when the tool lookup and CheckPocketTool do not throw;
 * otherwise OnRefusal reports why. RunPocketFill reads the tool number, overlap factor, parsed Z
 * step and method from the accepted dialog, then fills the selected polylines under a wait cursor.
 */
#include "editor/ui/TSpiralPocketForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/io/ToolTable.h"
#include "editor/ui/ToolCombo.h"
#include "foundation/OverrideCursor.h"
#include "foundation/RealText.h"

namespace strovex {

TSpiralPocketForm::TSpiralPocketForm(const TToolTable& tools, QWidget* parent) : QDialog(parent), FTools(tools) {
  setObjectName("SpiralPocketForm");
  setWindowTitle("Spiral pocket");
  setWindowFlag(Qt::Tool);
  // OnRefusal is a replaceable std::function; its default is a warning box titled with the dialog
  // title.
  OnRefusal = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  cbToolsOfPen = new QComboBox(this);
  cbToolsOfPen->setObjectName("cbToolsOfPen");
  eToolDiameter = new QLineEdit(this);
  eToolDiameter->setObjectName("eToolDiameter");
  eToolDiameter->setEnabled(false);
  eToolDepth = new QLineEdit(this);
  eToolDepth->setObjectName("eToolDepth");
  eToolDepth->setEnabled(false);
  seToolOverlap = new QSpinBox(this);
  seToolOverlap->setObjectName("seToolOverlap");
  // Overlap is a percentage from 1 to 90, starting at 20; Factor converts it through
  // OverlapFactor.
  seToolOverlap->setRange(1, 90);
  seToolOverlap->setValue(20);
  eZStep = new QLineEdit("1", this);
  eZStep->setObjectName("eZStep");
  // This dialog filters the Z step's keys itself, in eventFilter.
  eZStep->installEventFilter(this);

  auto* form = new QFormLayout;
  form->addRow("Tool for spiral pocket", cbToolsOfPen);
  form->addRow("Tool diameter (mm)", eToolDiameter);
  form->addRow("Tool depth (mm)", eToolDepth);
  form->addRow("Tool overlap (%)", seToolOverlap);
  form->addRow("Z step (mm)", eZStep);

  auto* methods = new QGroupBox("Method of filling", this);
  methods->setObjectName("grbFillMethod");
  grbFillMethod = new QButtonGroup(this);
  auto* methodLayout = new QVBoxLayout(methods);
  for (const auto& [id, text] : {std::pair{0, "Vector method"}, std::pair{1, "Scale method"}}) {
    auto* radio = new QRadioButton(text, methods);
    grbFillMethod->addButton(radio, id);
    methodLayout->addWidget(radio);
  }
  // The Vector method is preselected, so Method never sees a checkedId of -1.
  grbFillMethod->button(0)->setChecked(true);

  bGo = new QPushButton("Go", this);
  bGo->setObjectName("bGo");
  bGo->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bGo);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(methods);
  layout->addLayout(buttons);

  connect(bGo, &QPushButton::clicked, this, [this] { bGoClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Each change of tool refreshes the diameter and depth fields.
  connect(cbToolsOfPen, &QComboBox::currentIndexChanged, this, [this] { cbToolsOfPenChange(); });

  FillToolCombo(*cbToolsOfPen, FTools);
  // Called directly so the diameter and depth fields match the combo's current item once it is
  // filled.
  cbToolsOfPenChange();
  // Without a tool there is nothing to fill with.
  bGo->setEnabled(cbToolsOfPen->count() > 0);
}

// With an empty combo, currentData is an invalid QVariant whose toInt is 0, so the result is 0.
uint16_t TSpiralPocketForm::ToolNumber() const { return static_cast<uint16_t>(cbToolsOfPen->currentData().toInt()); }

double TSpiralPocketForm::Factor() const { return OverlapFactor(seToolOverlap->value()); }

TPocketFillMethod TSpiralPocketForm::Method() const { return grbFillMethod->checkedId() == 1 ? TPocketFillMethod::Scale : TPocketFillMethod::Vector; }

QString TSpiralPocketForm::ZStepText() const { return eZStep->text(); }

void TSpiralPocketForm::cbToolsOfPenChange() {
  // The count guard skips the lookup on an empty combo. A tool number the table does not find also
  // leaves both fields empty.
  const ToolRecord* tool = cbToolsOfPen->count() > 0 ? FTools.FindByNumber(ToolNumber()) : nullptr;
  eToolDiameter->setText(tool ? QString::fromStdString(RealToText(tool->ToolDiameter)) : QString());
  eToolDepth->setText(tool ? QString::fromStdString(RealToText(tool->ToolDepth)) : QString());
}

void TSpiralPocketForm::bGoClick() {
  try {
    // The lookup sits inside the try as well, so an exception from finding the tool or from
    // checking it becomes a refusal, and the dialog stays open.
    CheckPocketTool(FTools.FindToolByNumber(ToolNumber()));
  } catch (const std::exception& refusal) {
    OnRefusal(QString::fromStdString(refusal.what()));
    return;
  }
  accept();
}

bool TSpiralPocketForm::eventFilter(QObject* watched, QEvent* event) {
  // The Z step takes digits, the decimal separator and backspace; keys that type nothing (arrows,
  // Delete) pass.
  if (watched == eZStep && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Returning true swallows the key. For example, "a" and "," are blocked, "5" and "." pass, and
    // arrow keys, whose text is empty, pass.
    if (!text.isEmpty() && text != "\b" && text != "\x7f" && !(text.size() == 1 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.'))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool RunPocketFill(TPolyLines& document, const TToolTable& tools, QWidget* owner) {
  // Without a selection the dialog is not shown; false tells the caller nothing was filled.
  if (document.Selects.Count() == 0) return false;
  TSpiralPocketForm dialog(tools, owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The Z step is parsed only here, after the dialog has closed. The key filter limits single
  // keys, but text such as "1.2.3" can still be typed and reaches this parse.
  const TPocketFillChoice choice{dialog.ToolNumber(), dialog.Factor(), ParseZStep(dialog.ZStepText().toStdString()), dialog.Method()};
  // The wait cursor object lives only for the span of the fill.
  TOverrideCursor hourglass(Qt::WaitCursor);
  FillSelectedPolyLines(document, tools, choice);
  return true;
}

}  // namespace strovex
