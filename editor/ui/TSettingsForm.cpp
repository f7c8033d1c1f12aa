/*
 * Edits the editor settings in a tabbed dialog without touching them until confirmation. The
 * constructor builds three pages of fields. LoadFromConfig copies a TSettingsValues snapshot of
 * the settings into the controls, TakeValues reads the controls back into one, and StoreToConfig
 * hands that to StoreSettingsValues. "Ok" first converts the values to settings and checks them,
 * so a refused resolution or speed shows a warning and leaves the dialog open. ExecuteSettings
 * keeps the needed order: load, run modally, and store only when accepted.
 */
#include "editor/ui/TSettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "editor/ui/DialogButtons.h"
#include "editor/ui/TColorPanel.h"
#include "foundation/TUiServices.h"

namespace strovex {
namespace {

// The two Text overloads convert, in each direction, between the std::string fields of
// TSettingsValues and the Qt text of the controls.
QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

TSettingsForm::TSettingsForm(TEditorSettings& settings, QWidget* parent) : QDialog(parent), FSettings(settings) {
  SetUpDialog(*this, "SettingsForm", "Settings");

  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName("pcOptions");
  pcOptions->addTab(BuildGeneralPage(), "General");
  pcOptions->addTab(BuildColoursPage(), "Palet Colours");
  pcOptions->addTab(BuildOtherPage(), "Other");

  // The handler given here runs ButtonOkClick, which alone calls accept, and only after the check
  // passes.
  QDialogButtonBox* buttons = AddDialogButtons(*this, "Ok", "Button1", "Button2", [this] { ButtonOkClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcOptions);
  layout->addWidget(buttons);
}

// Each edit belongs to the dialog and gets a key filter restricting what can be typed. Digits is
// used for integer fields and Real for speeds, matching how SettingsOf later parses them with
// StrToIntDef and StrToRealDef.
QLineEdit* TSettingsForm::AddEdit(const char* objectName, TEditKeys keys) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(objectName);
  edit->setMaximumWidth(120);
  new TEditKeyFilter(edit, keys);
  return edit;
}

TColorPanel* TSettingsForm::AddColorPanel(const char* objectName) {
  auto* panel = new TColorPanel(this);
  panel->setObjectName(objectName);
  panel->setFixedWidth(90);
  // The lambda captures its own panel, so one helper serves all four colour panels and each click
  // opens the chooser for that panel alone.
  panel->OnClick = [this, panel] { ChooseColor(panel); };
  return panel;
}

QWidget* TSettingsForm::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  ePpointsPerMm = AddEdit("ePpointsPerMm", TEditKeys::Digits);
  eMaxSpeedTravelXY = AddEdit("eMaxSpeedTravelXY", TEditKeys::Real);
  eMaxSpeedCuttingXY = AddEdit("eMaxSpeedCuttingXY", TEditKeys::Real);
  eMaxSpeedZ = AddEdit("eMaxSpeedZ", TEditKeys::Real);
  eXOffset = AddEdit("eXOffset", TEditKeys::Digits);
  eYOffset = AddEdit("eYOffset", TEditKeys::Digits);
  form->addRow("Points per milimeter", ePpointsPerMm);
  form->addRow("Max Speed Travel XY (mm/sec}", eMaxSpeedTravelXY);
  form->addRow("Max Speed Cutting XY (mm/sec}", eMaxSpeedCuttingXY);
  form->addRow("Max Speed Z (mm/sec}", eMaxSpeedZ);
  form->addRow("Horizontal offset (points)", eXOffset);
  form->addRow("Vertical offset (points)", eYOffset);

  cbUsePower = new QCheckBox("Use Power Commands", page);
  cbUsePower->setObjectName("cbUsePower");
  // clicked is emitted only by user clicks, not by setChecked. So SetUsePower calling setChecked
  // on this box does not re-enter itself.
  connect(cbUsePower, &QCheckBox::clicked, this, &TSettingsForm::SetUsePower);
  form->addRow(cbUsePower);
  gbPowers = new QGroupBox("Powers", page);
  gbPowers->setObjectName("gbPowers");
  auto* powers = new QHBoxLayout(gbPowers);
  cbPowerX = new QCheckBox("Power X", gbPowers);
  cbPowerX->setObjectName("cbPowerX");
  cbPowerY = new QCheckBox("Power Y", gbPowers);
  cbPowerY->setObjectName("cbPowerY");
  cbPowerZ = new QCheckBox("Power Z", gbPowers);
  cbPowerZ->setObjectName("cbPowerZ");
  for (QCheckBox* box : {cbPowerX, cbPowerY, cbPowerZ}) powers->addWidget(box);
  form->addRow(gbPowers);
  return page;
}

QWidget* TSettingsForm::BuildColoursPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  pclVertex = AddColorPanel("pclVertex");
  pclVertexSelect = AddColorPanel("pclVertexSelect");
  pclSelectedLineColor = AddColorPanel("pclSelectedLineColor");
  pclDirectionArrowColor = AddColorPanel("pclDirectionArrowColor");
  form->addRow("Vertex", pclVertex);
  form->addRow("Selected vertex", pclVertexSelect);
  form->addRow("Selected line", pclSelectedLineColor);
  form->addRow("Direction arrow", pclDirectionArrowColor);
  return page;
}

QWidget* TSettingsForm::BuildOtherPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  eVertexRect = AddEdit("eVertexRect", TEditKeys::Digits);
  form->addRow("Vertex size (pixels)", eVertexRect);
  auto* rullers = new QGroupBox("Rullers", page);
  rullers->setObjectName("rgbRullers");
  auto* column = new QVBoxLayout(rullers);
  // Button ids carry the ruler unit: 0 is millimetres and 1 is points. LoadFromConfig and
  // TakeValues both rely on this mapping.
  rgbRullers = new QButtonGroup(rullers);
  const char* items[] = {"Show as mm", "Show as point"};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(items[i], rullers);
    radio->setObjectName(QString("rgbRullersItem%1").arg(i));
    rgbRullers->addButton(radio, i);
    column->addWidget(radio);
  }
  form->addRow(rullers);
  cbShowCrossHairs = new QCheckBox("Show Cross Hairs cursor", page);
  cbShowCrossHairs->setObjectName("cbShowCrossHairs");
  form->addRow(cbShowCrossHairs);
  return page;
}

void TSettingsForm::LoadFromConfig() {
  const TSettingsValues v = LoadSettingsValues(FSettings);
  ePpointsPerMm->setText(Text(v.PointsPerMm));
  eMaxSpeedTravelXY->setText(Text(v.MaxSpeedTravelXY));
  eMaxSpeedCuttingXY->setText(Text(v.MaxSpeedCuttingXY));
  eMaxSpeedZ->setText(Text(v.MaxSpeedZ));
  eXOffset->setText(Text(v.XOffset));
  eYOffset->setText(Text(v.YOffset));
  cbPowerX->setChecked(v.PowerX);
  cbPowerY->setChecked(v.PowerY);
  cbPowerZ->setChecked(v.PowerZ);
  // Goes through SetUsePower rather than setChecked so the enabled state of the power boxes
  // matches the loaded flag from the start.
  SetUsePower(v.UsePower);
  pclVertex->SetColorValue(v.Vertex);
  pclVertexSelect->SetColorValue(v.VertexSelect);
  pclSelectedLineColor->SetColorValue(v.SelectedLineColor);
  pclDirectionArrowColor->SetColorValue(v.DirectionArrowColor);
  eVertexRect->setText(Text(v.VertexRect));
  // Exactly one radio is checked on load, so checkedId in TakeValues is 0 or 1 unless the operator
  // changes it.
  rgbRullers->button(v.RullerInMM ? 0 : 1)->setChecked(true);
  cbShowCrossHairs->setChecked(v.ShowCrossHairs);
  // Every load starts the dialog on the General tab.
  pcOptions->setCurrentIndex(0);
}

// The power boxes count only while power commands are used; the settings follow on "Ok" alone.
void TSettingsForm::SetUsePower(bool on) {
  cbUsePower->setChecked(on);
  // Disabled boxes keep their checked state, so TakeValues still reads them. SettingsOf then
  // ignores them while power is off.
  for (QCheckBox* box : {cbPowerX, cbPowerY, cbPowerZ}) box->setEnabled(on);
  gbPowers->setEnabled(on);
}

void TSettingsForm::ChooseColor(TColorPanel* panel) {
  // The chooser starts from the last colour picked in this dialog, otherwise from the panel's own
  // colour. For example, after red was chosen for Vertex, opening Selected line starts at red.
  const QColor chosen = UiServices().ChooseColor(this, FLastColor.isValid() ? FLastColor : ToQColor(panel->ColorValue()));
  // An invalid result leaves both the panel and the remembered colour unchanged.
  if (!chosen.isValid()) return;
  FLastColor = chosen;
  panel->SetColorValue(ToColorValue(chosen));
}

TSettingsValues TSettingsForm::TakeValues() const {
  TSettingsValues v;
  v.PointsPerMm = Text(ePpointsPerMm);
  v.MaxSpeedTravelXY = Text(eMaxSpeedTravelXY);
  v.MaxSpeedCuttingXY = Text(eMaxSpeedCuttingXY);
  v.MaxSpeedZ = Text(eMaxSpeedZ);
  v.XOffset = Text(eXOffset);
  v.YOffset = Text(eYOffset);
  v.UsePower = cbUsePower->isChecked();
  v.PowerX = cbPowerX->isChecked();
  v.PowerY = cbPowerY->isChecked();
  v.PowerZ = cbPowerZ->isChecked();
  v.Vertex = pclVertex->ColorValue();
  v.VertexSelect = pclVertexSelect->ColorValue();
  v.SelectedLineColor = pclSelectedLineColor->ColorValue();
  v.DirectionArrowColor = pclDirectionArrowColor->ColorValue();
  v.VertexRect = Text(eVertexRect);
  // checkedId is -1 when no radio is checked, which would count as points. LoadFromConfig always
  // checks one.
  v.RullerInMM = rgbRullers->checkedId() == 0;
  v.ShowCrossHairs = cbShowCrossHairs->isChecked();
  return v;
}

// StoreSettingsValues throws when the check fails. Through ExecuteSettings this is reached only
// after ButtonOkClick accepted the same values.
void TSettingsForm::StoreToConfig() { StoreSettingsValues(TakeValues(), FSettings); }

void TSettingsForm::ButtonOkClick() {
  // The check runs on the values as SettingsOf would store them, fallbacks included. For example,
  // speed text "abc" becomes 0.25 and passes, while "0" gives 0 and is refused.
  const std::string refusal = CheckSettings(SettingsOf(TakeValues(), FSettings));
  if (!refusal.empty()) {
    UiServices().Warn(this, windowTitle(), Text(refusal));
    return;
  }
  accept();
}

bool ExecuteSettings(TEditorSettings& settings, QWidget* owner) {
  TSettingsForm form(settings, owner);
  // Fills the controls before the dialog is shown. Without it, the fields would be empty and "Ok"
  // would store the fallbacks.
  form.LoadFromConfig();
  if (form.exec() != QDialog::Accepted) return false;
  // The settings change only here, after acceptance; a cancel leaves them untouched.
  form.StoreToConfig();
  return true;
}

}  // namespace strovex
