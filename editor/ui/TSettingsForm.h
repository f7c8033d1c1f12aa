#pragma once
// The editor's "Settings" window over the settings object: resolution, speeds and margins of new
// documents, power commands, colours, handle size, ruler unit and cross-hair. Nothing in the settings
// changes before "Ok", and "Ok" refuses a resolution or speed not above 0 with a message.

#include <QDialog>

#include "editor/ui/TEditKeyFilter.h"
#include "editor/ui/TSettingsValues.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;

namespace strovex {

class TColorPanel;

class TSettingsForm : public QDialog {
 public:
  // The settings must outlive the window.
  explicit TSettingsForm(TEditorSettings& settings, QWidget* parent = nullptr);

  // Fills the controls from the settings.
  void LoadFromConfig();
  // Writes the controls into the settings; raises with the reason, changing nothing, when they hold a
  // resolution or speed not above 0.
  void StoreToConfig();

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildColoursPage();
  QWidget* BuildOtherPage();
  QLineEdit* AddEdit(const char* objectName, TEditKeys keys);
  TColorPanel* AddColorPanel(const char* objectName);
  void SetUsePower(bool on);
  void ChooseColor(TColorPanel* panel);
  void ButtonOkClick();
  TSettingsValues TakeValues() const;

  TEditorSettings& FSettings;
  QColor FLastColor;  // the colour window starts from the colour it last returned

  QTabWidget* pcOptions = nullptr;
  QLineEdit* ePpointsPerMm = nullptr;
  QLineEdit* eMaxSpeedTravelXY = nullptr;
  QLineEdit* eMaxSpeedCuttingXY = nullptr;
  QLineEdit* eMaxSpeedZ = nullptr;
  QLineEdit* eXOffset = nullptr;
  QLineEdit* eYOffset = nullptr;
  QCheckBox* cbUsePower = nullptr;
  QGroupBox* gbPowers = nullptr;
  QCheckBox* cbPowerX = nullptr;
  QCheckBox* cbPowerY = nullptr;
  QCheckBox* cbPowerZ = nullptr;
  TColorPanel* pclVertex = nullptr;
  TColorPanel* pclVertexSelect = nullptr;
  TColorPanel* pclSelectedLineColor = nullptr;
  TColorPanel* pclDirectionArrowColor = nullptr;
  QLineEdit* eVertexRect = nullptr;
  QButtonGroup* rgbRullers = nullptr;
  QCheckBox* cbShowCrossHairs = nullptr;
};

// The modal Settings window on these settings, owned by `owner`. True when it was confirmed: the
// settings then hold the new values (the caller saves them).
bool ExecuteSettings(TEditorSettings& settings, QWidget* owner);

}  // namespace strovex
