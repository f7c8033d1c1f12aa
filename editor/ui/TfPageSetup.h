#pragma once
// The "Work space property" window of a document: its speeds, page size and margins, resolution, and
// the home and auxiliary-output settings of job files.

#include <QDialog>

#include "editor/ui/TWorkSpaceValues.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace strovex {

class TfPageSetup : public QDialog {
 public:
  TfPageSetup(const TWorkSpaceValues& values, QWidget* parent = nullptr);

  // The values the controls hold now.
  TWorkSpaceValues Values() const;
  // Width and height are editable only in manual mode; in automatic mode they show the drawing's size.
  void UpdateWorkSpaceSize();

 private:
  QWidget* BuildWorkSpacePage();
  QWidget* BuildKfPage();
  QLineEdit* AddIntegerEdit(const char* objectName);
  QLineEdit* AddRealEdit(const char* objectName);
  void IntegerKey(QLineEdit* edit);
  void bOkClick();

  TWorkSpaceValues FValues;

  QTabWidget* pcPages = nullptr;
  QLineEdit* eMaxSpeedTravelXY = nullptr;
  QLineEdit* eMaxSpeedCuttingXY = nullptr;
  QLineEdit* eMaxSpeedZ = nullptr;
  QRadioButton* rbAutomatGabarit = nullptr;
  QRadioButton* rbManualGabarit = nullptr;
  QLabel* lWidth = nullptr;
  QLabel* lHeight = nullptr;
  QLineEdit* eWidth = nullptr;
  QLineEdit* eHeight = nullptr;
  QLineEdit* eXoffset = nullptr;
  QLineEdit* eYOffset = nullptr;
  QLineEdit* ePointsPerMm = nullptr;
  QCheckBox* cbUseMoveZ = nullptr;
  QCheckBox* cbUseAuxNearMoveZ = nullptr;
  QSpinBox* seAuxNearMoveZNumber = nullptr;
  QButtonGroup* rgHomeSettings = nullptr;
};

// The work-space window on the document; true when it was confirmed with "Ok". The home and auxiliary
// settings then hold the new values (not saved), and the document its new page, margins, resolution
// and speeds. A page size or margin that is not an integer raises after the window closed, with the
// document unchanged.
bool EditWorkSpace(TPolyLines& document, TEditorSettings& settings, QWidget* owner);

}  // namespace strovex
