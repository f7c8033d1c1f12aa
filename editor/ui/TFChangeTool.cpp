/*
 * Builds the tool editor's form, fills it from a tool record and passes the field texts to the
 * tool table's ApplyEdit when Apply or Ctrl+Enter is pressed. SetRecord must come first, because
 * bApplyClick does nothing while no record is set. Number fields take digits only and
 * LimitByteText may shorten them, with a beep. The name is cut to whole characters that fit the
 * stored field. An exception from ApplyEdit is shown and keeps the dialog open.
 */
#include "editor/ui/TFChangeTool.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/model/EditorFunctions.h"
#include "editor/ui/DialogButtons.h"
#include "editor/ui/TColorPanel.h"
#include "editor/ui/TEditKeyFilter.h"
#include "foundation/TUiServices.h"
#include "plugins/common/ToolPickerCell.h"

namespace strovex {
namespace {

// The edit's length limit uses this count in UTF-16 units, so a name with non-ASCII characters can
// still exceed it in UTF-8 bytes; StoredToolName trims that.
constexpr int MaxToolNameLength = static_cast<int>(ToolNameSize) - 1;

QString Real(double value) { return QString::fromStdString(FormatReal(2, value)); }

// A name as the tool file keeps it: UTF-8 (the tool dialogs read it so, and older files as Latin-1),
// whole characters within the 40 bytes of the field.
std::string StoredToolName(QString name) {
  // Drops the last UTF-16 unit until the UTF-8 form fits. If that unit was a low surrogate, its
  // high surrogate goes too, so no half character is stored. For a limit of 39 bytes, 38 ASCII
  // letters plus a 4-byte emoji (42 bytes) lose both surrogates and keep 38 bytes.
  while (name.toUtf8().size() > MaxToolNameLength) {
    name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  }
  return name.toUtf8().toStdString();
}

}  // namespace

TFChangeTool::TFChangeTool(const TToolTable& table, QWidget* parent) : QDialog(parent), FTable(table) {
  SetUpDialog(*this, "FChangeTool", "Change tool settings");

  auto* form = new QFormLayout;
  eToolNumber = AddEdit("eToolNumber");
  ePenNumber = AddEdit("ePenNumber");
  // Both number fields are checked after each text change, including the texts that SetRecord
  // writes.
  for (QLineEdit* number : {eToolNumber, ePenNumber}) {
    new TEditKeyFilter(number, TEditKeys::Digits);
    connect(number, &QLineEdit::textChanged, this, [this, number] { NumberChanged(number); });
  }
  eToolName = AddEdit("eToolName");
  eToolName->setMaxLength(MaxToolNameLength);
  eToolName->setMinimumWidth(eToolName->fontMetrics().horizontalAdvance(QString(24, u'M')));
  eToolDiameter = AddEdit("eToolDiameter");
  EToolDepth = AddEdit("EToolDepth");
  eZtoolOffset = AddEdit("eZtoolOffset");
  // The millimetre fields accept digits and '.' only; their text goes to ApplyEdit exactly as
  // typed.
  for (QLineEdit* real : {eToolDiameter, EToolDepth, eZtoolOffset}) new TEditKeyFilter(real, TEditKeys::Real);
  pToolColor = new TColorPanel(this);
  pToolColor->setObjectName("pToolColor");
  pToolColor->OnClick = [this] {
    // A cancelled colour chooser returns an invalid colour, and the panel keeps its old value.
    const QColor chosen = UiServices().ChooseColor(this, ToQColor(pToolColor->ColorValue()));
    if (chosen.isValid()) pToolColor->SetColorValue(ToColorValue(chosen));
  };
  form->addRow("Tool number (0-255)", eToolNumber);
  form->addRow("Pen number (0-255)", ePenNumber);
  form->addRow("Tool name", eToolName);
  form->addRow("Tool diameter (mm)", eToolDiameter);
  form->addRow("Tool depth (mm)", EToolDepth);
  form->addRow("Ztool offset (mm)", eZtoolOffset);
  form->addRow("Tool color", pToolColor);

  QDialogButtonBox* buttons = AddDialogButtons(*this, "Apply", "bApply", "Button1", [this] { bApplyClick(); });
  // Ctrl+Return and the keypad's Ctrl+Enter apply from any child of the dialog, because of the
  // widget-with-children context.
  auto* applyKey = new QAction(this);
  applyKey->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  applyKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(applyKey);
  connect(applyKey, &QAction::triggered, this, &TFChangeTool::bApplyClick);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QLineEdit* TFChangeTool::AddEdit(const char* objectName) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(objectName);
  return edit;
}

// A tool or pen number above 255 is cut to its first two characters, with a beep.
void TFChangeTool::NumberChanged(QLineEdit* edit) {
  std::string text = edit->text().toStdString();
  // False means the text needs no change. Otherwise setText raises textChanged again, so this runs
  // once more on the shortened text.
  if (!LimitByteText(text)) return;
  edit->setText(QString::fromStdString(text));
  UiServices().Beep();
}

void TFChangeTool::SetRecord(ToolRecord* record) {
  FRecord = record;
  eToolNumber->setText(QString::number(record->ToolNumber));
  ePenNumber->setText(QString::number(record->PenNumber));
  eToolName->setText(ToolNameText(*record));
  eToolDiameter->setText(Real(record->ToolDiameter));
  EToolDepth->setText(Real(record->ToolDepth));
  eZtoolOffset->setText(Real(record->ZToolOffset));
  pToolColor->SetColorValue(static_cast<TColor>(record->ToolColor));
}

void TFChangeTool::bApplyClick() {
  if (!FRecord) return;
  TToolEdit edit;
  edit.ToolNumber = eToolNumber->text().toStdString();
  edit.PenNumber = ePenNumber->text().toStdString();
  edit.Name = StoredToolName(eToolName->text());
  edit.Diameter = eToolDiameter->text().toStdString();
  edit.Depth = EToolDepth->text().toStdString();
  edit.ZToolOffset = eZtoolOffset->text().toStdString();
  edit.Color = pToolColor->ColorValue();
  TToolEditResult result;
  try {
    // The texts are checked and converted by the table, not here; any failure it throws is only
    // reported.
    result = FTable.ApplyEdit(*FRecord, edit);
  } catch (const std::exception& e) {
    UiServices().ShowError(this, QString::fromStdString(e.what()));
    return;
  }
  if (result == TToolEditResult::EmptyName) {
    // Ok returns to the form so the name can be typed; Cancel closes the dialog as rejected.
    if (UiServices().AskError(this, "Please enter Tool name.", QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
      reject();
    return;
  }
  // Every other result counts as success and closes the dialog as accepted.
  accept();
}

}  // namespace strovex
