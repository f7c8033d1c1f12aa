/*
 * Edits a TWorkSpaceValues in a window with two tabs: speeds, page mode, size, margins and
 * resolution on the first; MoveZ, the auxiliary command and home settings on the second. The
 * constructor builds both pages first and then copies the values into the controls. Values()
 * copies the controls back over a copy of the values it was given. "Ok" closes the window only
 * when CheckWorkSpaceValues returns no refusal. EditWorkSpace loads the values from the document
 * and settings and, after confirmation, hands them to ApplyWorkSpaceValues.
 */
#include "editor/ui/TfPageSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/ui/DialogButtons.h"
#include "editor/ui/TEditKeyFilter.h"
#include "foundation/TUiServices.h"

namespace strovex {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

TfPageSetup::TfPageSetup(const TWorkSpaceValues& values, QWidget* parent) : QDialog(parent), FValues(values) {
  SetUpDialog(*this, "fPageSetup", "Work space property");

  pcPages = new QTabWidget(this);
  pcPages->setObjectName("pcPages");
  pcPages->addTab(BuildWorkSpacePage(), "Work space settings");
  pcPages->addTab(BuildKfPage(), "KF settings");

  // "Ok" goes through bOkClick, not straight to accept, so the values are checked first.
  QDialogButtonBox* buttons = AddDialogButtons(*this, "Ok", "bOk", "bCancel", [this] { bOkClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcPages);
  layout->addWidget(buttons);

  // The controls are filled only here because the Build functions above create them.
  eMaxSpeedTravelXY->setText(Text(values.MaxSpeedTravelXY));
  eMaxSpeedCuttingXY->setText(Text(values.MaxSpeedCuttingXY));
  eMaxSpeedZ->setText(Text(values.MaxSpeedZ));
  ePointsPerMm->setText(Text(values.PointsPerMm));
  (values.Manual ? rbManualGabarit : rbAutomatGabarit)->setChecked(true);
  eWidth->setText(Text(values.Width));
  eHeight->setText(Text(values.Height));
  // This second call is needed because the two lines above overwrite what the toggle showed. In
  // automatic mode it puts the drawing's size back into the fields.
  UpdateWorkSpaceSize();
  eXoffset->setText(Text(values.XOffset));
  eYOffset->setText(Text(values.YOffset));
  // A stored setting of 4 or more falls back to button 0, "With Home".
  rgHomeSettings->button(values.HomeSetting < HomeSettingCount ? values.HomeSetting : 0)->setChecked(true);
  cbUseAuxNearMoveZ->setChecked(values.UseAuxNearMoveZ);
  // The spin box clamps to 1..3, so a stored 0 shows as 1 and is saved as 1.
  seAuxNearMoveZNumber->setValue(values.AuxNearMoveZNumber);
}

QLineEdit* TfPageSetup::AddIntegerEdit(const char* objectName) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(objectName);
  edit->setMaximumWidth(110);
  auto* filter = new TEditKeyFilter(edit, TEditKeys::Digits);
  // Every integer field routes its keys through IntegerKey before the key is handled.
  filter->BeforeKey = [this](QLineEdit* e) { IntegerKey(e); };
  return edit;
}

QLineEdit* TfPageSetup::AddRealEdit(const char* objectName) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(objectName);
  edit->setMaximumWidth(110);
  new TEditKeyFilter(edit, TEditKeys::Real);
  return edit;
}

// Before each key an integer field must hold an integer; otherwise it says so and starts from "20".
void TfPageSetup::IntegerKey(QLineEdit* edit) {
  const std::string text = Text(edit);
  // Text such as "12" passes untouched. Text that is no integer, or is "-1", is reported and
  // replaced with "20".
  if (!IntegerFieldNeedsReset(text)) return;
  UiServices().ShowError(this, Text(NotIntegerMessage(text)));
  edit->setText(ResetIntegerText);
}

QWidget* TfPageSetup::BuildWorkSpacePage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  eMaxSpeedTravelXY = AddRealEdit("eMaxSpeedTravelXY");
  eMaxSpeedCuttingXY = AddRealEdit("eMaxSpeedCuttingXY");
  eMaxSpeedZ = AddRealEdit("eMaxSpeedZ");
  form->addRow("Max Speed Travel XY (mm/sec}", eMaxSpeedTravelXY);
  form->addRow("Max Speed Cutting XY (mm/sec}", eMaxSpeedCuttingXY);
  form->addRow("Max Speed Z (mm/sec}", eMaxSpeedZ);

  rbAutomatGabarit = new QRadioButton("Automatic selection of work space area.", page);
  rbAutomatGabarit->setObjectName("rbAutomatGabarit");
  rbManualGabarit = new QRadioButton("Manual selection of work space area.", page);
  rbManualGabarit->setObjectName("rbManualGabarit");
  // Switching mode fires toggled on both radios. UpdateWorkSpaceSize reads the checked state, so
  // both calls give the same result.
  for (QRadioButton* radio : {rbAutomatGabarit, rbManualGabarit}) {
    connect(radio, &QRadioButton::toggled, this, &TfPageSetup::UpdateWorkSpaceSize);
    form->addRow(radio);
  }
  eWidth = AddIntegerEdit("eWidth");
  eHeight = AddIntegerEdit("eHeight");
  lWidth = new QLabel("Work space width (pixels)", page);
  lHeight = new QLabel("Work space height (pixels)", page);
  form->addRow(lWidth, eWidth);
  form->addRow(lHeight, eHeight);
  eXoffset = AddIntegerEdit("eXoffset");
  eYOffset = AddIntegerEdit("eYOffset");
  form->addRow("Work space Horizontal offset  (pixels)", eXoffset);
  form->addRow("Work space Vertical offset  (pixels)", eYOffset);

  auto* resolution = new QWidget(page);
  resolution->setObjectName("pPointsPerMm");
  resolution->setToolTip("Be attentive when change this value!");
  auto* row = new QHBoxLayout(resolution);
  row->setContentsMargins(0, 0, 0, 0);
  // The resolution uses the integer filter like the page fields, while the speeds accept real
  // numbers.
  ePointsPerMm = AddIntegerEdit("ePointsPerMm");
  row->addWidget(new QLabel("Points per milimeter", resolution));
  row->addStretch();
  row->addWidget(ePointsPerMm);
  form->addRow(resolution);
  return page;
}

QWidget* TfPageSetup::BuildKfPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  cbUseMoveZ = new QCheckBox("Use  MoveZ command", page);
  cbUseMoveZ->setObjectName("cbUseMoveZ");
  cbUseMoveZ->setChecked(true);
  // This box is always checked and disabled, and Values() never reads it.
  cbUseMoveZ->setEnabled(false);
  column->addWidget(cbUseMoveZ);

  auto* aux = new QHBoxLayout;
  cbUseAuxNearMoveZ = new QCheckBox("Use  Aux command with number", page);
  cbUseAuxNearMoveZ->setObjectName("cbUseAuxNearMoveZ");
  seAuxNearMoveZNumber = new QSpinBox(page);
  seAuxNearMoveZNumber->setObjectName("seAuxNearMoveZNumber");
  seAuxNearMoveZNumber->setRange(AuxNumberMin, AuxNumberMax);
  aux->addWidget(cbUseAuxNearMoveZ);
  aux->addWidget(seAuxNearMoveZNumber);
  aux->addStretch();
  column->addLayout(aux);

  auto* home = new QGroupBox("Home settings", page);
  home->setObjectName("rgHomeSettings");
  auto* items = new QVBoxLayout(home);
  rgHomeSettings = new QButtonGroup(home);
  const char* captions[HomeSettingCount] = {"With Home", "With HomeZ only", "With HomeXY only", "None"};
  for (int i = 0; i < HomeSettingCount; ++i) {
    auto* radio = new QRadioButton(captions[i], home);
    radio->setObjectName(QString("rgHomeSettingsItem%1").arg(i));
    // Button ids 0 to 3 are the HomeSetting values that Values() stores.
    rgHomeSettings->addButton(radio, i);
    items->addWidget(radio);
  }
  column->addWidget(home);
  column->addStretch();
  return page;
}

void TfPageSetup::UpdateWorkSpaceSize() {
  const bool manual = rbManualGabarit->isChecked();
  for (QWidget* widget : std::initializer_list<QWidget*>{eWidth, eHeight, lWidth, lHeight}) widget->setEnabled(manual);
  if (manual) return;
  // The size is computed on a copy, so FValues, and with it the remembered Bounds, never changes.
  TWorkSpaceValues automatic = FValues;
  ShowAutomaticSize(automatic);
  eWidth->setText(Text(automatic.Width));
  eHeight->setText(Text(automatic.Height));
}

TWorkSpaceValues TfPageSetup::Values() const {
  // Starting from FValues keeps Bounds, which no control edits.
  TWorkSpaceValues v = FValues;
  v.MaxSpeedTravelXY = Text(eMaxSpeedTravelXY);
  v.MaxSpeedCuttingXY = Text(eMaxSpeedCuttingXY);
  v.MaxSpeedZ = Text(eMaxSpeedZ);
  v.Manual = rbManualGabarit->isChecked();
  v.Width = Text(eWidth);
  v.Height = Text(eHeight);
  v.XOffset = Text(eXoffset);
  v.YOffset = Text(eYOffset);
  v.PointsPerMm = Text(ePointsPerMm);
  // The constructor checks one button in this exclusive group, so the id here is 0 to 3.
  v.HomeSetting = static_cast<uint8_t>(rgHomeSettings->checkedId());
  v.UseAuxNearMoveZ = cbUseAuxNearMoveZ->isChecked();
  v.AuxNearMoveZNumber = static_cast<uint8_t>(seAuxNearMoveZNumber->value());
  return v;
}

void TfPageSetup::bOkClick() {
  const std::string refusal = CheckWorkSpaceValues(Values());
  // On a refusal the window stays open with the entered text, so it can be corrected.
  if (!refusal.empty()) {
    UiServices().Warn(this, windowTitle(), Text(refusal));
    return;
  }
  accept();
}

bool EditWorkSpace(TPolyLines& document, TEditorSettings& settings, QWidget* owner) {
  TfPageSetup dialog(LoadWorkSpaceValues(document, settings), owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The home and auxiliary settings go in first. If a page size or margin is not an integer, this
  // raises with the settings already changed and the document unchanged.
  ApplyWorkSpaceValues(dialog.Values(), document, settings);
  return true;
}

}  // namespace strovex
