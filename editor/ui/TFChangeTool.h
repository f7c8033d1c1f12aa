#pragma once
// The tool editor: one record of the tool table, changed in place when "Apply" succeeds.

#include <QDialog>

#include "editor/io/ToolTable.h"

class QLineEdit;

namespace strovex {

class TColorPanel;

class TFChangeTool : public QDialog {
 public:
  // The table is searched for duplicate tool and pen numbers; it must outlive the editor.
  explicit TFChangeTool(const TToolTable& table, QWidget* parent = nullptr);

  // Shows the record and remembers it as the one to change; it must outlive the editor.
  void SetRecord(ToolRecord* record);

  void bApplyClick();

 private:
  QLineEdit* AddEdit(const char* objectName);
  void NumberChanged(QLineEdit* edit);

  const TToolTable& FTable;
  ToolRecord* FRecord = nullptr;
  QLineEdit* eToolNumber = nullptr;
  QLineEdit* ePenNumber = nullptr;
  QLineEdit* eToolName = nullptr;
  QLineEdit* eToolDiameter = nullptr;
  QLineEdit* EToolDepth = nullptr;
  QLineEdit* eZtoolOffset = nullptr;
  TColorPanel* pToolColor = nullptr;
};

}  // namespace strovex
