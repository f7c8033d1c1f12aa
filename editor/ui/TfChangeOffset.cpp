/*
 * Asks which offset mode the selected objects get, using three radio buttons whose group ids are
 * the mode constants themselves, so the checked id is the mode. ChangeOffsetMode opens the window
 * only when something is selected and preselects PreselectedOffsetMode's answer. On confirmation
 * it passes the checked id to ApplyOffsetMode.
 */
#include "editor/ui/TfChangeOffset.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/model/PolyLines.h"
#include "editor/ui/DialogButtons.h"
#include "editor/ui/SelectionProperties.h"

namespace strovex {

TfChangeOffset::TfChangeOffset(int mode, QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "fChangeOffset", "Change offset ");

  auto* text = new QLabel("Select offset mode for select  objects", this);
  auto* group = new QGroupBox("Select offset mode", this);
  group->setObjectName("grbOffsetMode");
  auto* items = new QVBoxLayout(group);
  grbOffsetMode = new QButtonGroup(group);
  const struct {
    int mode;
    const char* caption;
  } modes[] = {{OffsetOutside, "Outside offset"}, {OffsetNone, "None offset"}, {OffsetInside, "Inside offset"}};
  for (const auto& m : modes) {
    auto* radio = new QRadioButton(m.caption, group);
    radio->setObjectName(QString("grbOffsetModeItem%1").arg(m.mode));
    // The button id equals the mode, which Mode() returns directly and button(mode) looks up.
    grbOffsetMode->addButton(radio, m.mode);
    items->addWidget(radio);
  }
  // Once one radio is checked, the exclusive group keeps exactly one checked.
  grbOffsetMode->button(mode)->setChecked(true);

  QDialogButtonBox* buttons = AddDialogButtons(*this, "Set", "bOk", "bCancel", [this] { accept(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(group);
  layout->addWidget(buttons);
}

int TfChangeOffset::Mode() const { return grbOffsetMode->checkedId(); }

bool ChangeOffsetMode(TPolyLines& document, QWidget* owner) {
  // With nothing selected, no window is shown and the document is left alone.
  if (document.Selects.Count() == 0) return false;
  TfChangeOffset dialog(PreselectedOffsetMode(document), owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyOffsetMode(document, dialog.Mode());
  return true;
}

}  // namespace strovex
