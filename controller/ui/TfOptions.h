#pragma once
// The controller's "Options" window: every setting on five pages, the pin assignment checked while it
// is edited; confirming writes the controls into the settings object and stores it.

#include <QDialog>

#include <array>
#include <map>
#include <string>

#include "controller/OptionsValues.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace strovex {

class TManagerConfig;

class TfOptions : public QDialog {
 public:
  // Edits `config` and the inverted-pin set; neither changes before SaveControls.
  TfOptions(TManagerConfig& config, TPinSet& invertedPins, QWidget* parent = nullptr);

  // Every control from the settings object.
  void LoadControls();
  // Every control into the settings object, then the object's Save.
  void SaveControls();

  QComboBox* PinCombo(TPinBox box) const { return FPinCombos[static_cast<std::size_t>(box)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildPortPage();
  QWidget* BuildPinsPage();
  QWidget* BuildRampPage();
  QWidget* BuildCompensationsPage();
  QWidget* BuildToolBar();
  QLineEdit* AddNumberField(QFormLayout* form, const char* objectName);
  QCheckBox* AddCheckBox(const char* objectName, QWidget* parent);
  QWidget* AddFolderRow(QFormLayout* form, const char* caption, const char* editName, const char* buttonName,
                        QLineEdit*& edit);

  void ShowValues(const TOptionsValues& values);
  TOptionsValues TakeValues() const;
  void ShowPins();
  void ChooseFolder(QLineEdit* edit);

  void tbOkClick();
  void tbResetClick();
  void cbRegXYChange(TPinBox box, int index);
  void cbCheckLimitThenDrawingClick();
  void cbUseRumpClick();
  void rgPortAccessClick();

  TManagerConfig& FConfig;
  TPinSet& FInvertedPins;
  TOptionsValues FValues;
  bool FShowingPins = false;

  QTabWidget* pcMain = nullptr;
  QSpinBox* seSearchInterval = nullptr;
  QLineEdit* eSpoolPath = nullptr;
  QLineEdit* eTempSpoolPath = nullptr;
  QLineEdit* eArchiveSpoolPath = nullptr;
  QButtonGroup* rgPortAccess = nullptr;
  QWidget* pRump = nullptr;
  QListWidget* clbInvertedPins = nullptr;
  QToolButton* tbOk = nullptr;
  std::map<std::string, QLineEdit*, std::less<>> FNumberEdits;
  std::map<QObject*, TKeyFilter> FKeyFilters;
  std::map<std::string, QCheckBox*, std::less<>> FCheckBoxes;
  std::array<QComboBox*, PinBoxCount> FPinCombos{};
};

// Opens the options window on the program's settings, owned by `mainWindow`. True when it was
// confirmed; the settings object then holds and has stored the new values.
bool ShowOptions(QWidget* mainWindow);

}  // namespace strovex
