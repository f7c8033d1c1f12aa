/*
 * Asks for a Z increment in millimetres. The dialog holds one line edit with a real-number key
 * filter. "Set" parses the text: on text that does not parse it beeps and stays open, otherwise it
 * stores the value and closes as accepted. AskZStep runs the dialog modally and turns a cancel
 * into an empty result.
 */
#include "editor/ui/TSetZStep.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/ui/DialogButtons.h"
#include "editor/model/EditorFunctions.h"
#include "editor/ui/SelectionProperties.h"
#include "editor/ui/TEditKeyFilter.h"
#include "foundation/TUiServices.h"

namespace strovex {

TSetZStep::TSetZStep(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "SetZStep", "Seting ZStep for select objects");

  auto* text = new QLabel("Please, set Z Increment for selected objects (mm)", this);
  eZStepValue = new QLineEdit("0.1", this);
  eZStepValue->setObjectName("eZStepValue");
  new TEditKeyFilter(eZStepValue, TEditKeys::Real);

  QDialogButtonBox* buttons = AddDialogButtons(*this, "Set", "bOk", "bCancel", [this] { bOkClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(eZStepValue);
  layout->addWidget(buttons);
}

void TSetZStep::bOkClick() {
  // TryParseZStep, not the key filter, decides what is accepted. An empty result keeps the dialog
  // open so the operator can correct the text.
  const std::optional<double> value = TryParseZStep(eZStepValue->text().toStdString());
  if (!value) {
    UiServices().Beep();
    return;
  }
  FValue = *value;
  accept();
}

std::optional<double> AskZStep(QWidget* owner) {
  TSetZStep dialog(owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // FValue is read only after an accepted close, which only bOkClick causes after it has stored
  // the parsed value.
  return dialog.Value();
}

}  // namespace strovex
