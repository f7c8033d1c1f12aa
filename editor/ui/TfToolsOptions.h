#pragma once
// The tool window: the editor's tool table shown as a list, edited through the tool editor and saved
// to "ToolsOpt.cds" on "Ok". Its one instance is also the editor's tool service: the document windows,
// readers, fills and the plug-in host assign tools, fill tool boxes and copy the table through it.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "editor/io/ToolTable.h"

class QAction;
class QComboBox;
class QTableWidget;

namespace strovex {

class TPolyLines;

class TfToolsOptions : public QDialog {
 public:
  explicit TfToolsOptions(QWidget* parent = nullptr);

  TToolTable& Table() { return FTable; }
  const TToolTable& Table() const { return FTable; }
  QTableWidget* List() const { return lvTools; }

  // Start-up: the tool file in the program folder (with its trailing "/"). A missing file raises
  // "Not foud Tool option file "ToolsOpt.cds"" and leaves the table empty.
  void LoadFromProgramFolder(const std::string& exePath);
  void SetToolFile(const std::string& fileName) { FTable.SetToolFile(fileName); }
  // Replaces the table by the file's records and shows them.
  void LoadToolTable();
  // Writes the table to the tool file, announcing first that a missing file will be created. A failed
  // write raises and leaves the previous file as it was.
  void SaveToolTable();
  // Rewrites every row from its record.
  void RefreshList();

  const ToolRecord& FindToolByNumber(int toolNumber) const { return FTable.FindToolByNumber(toolNumber); }
  void AssignToolByPen(TGrObj& object, int pen) const { FTable.AssignToolByPen(object, pen); }
  void AssignToolByNumber(TGrObj& object, int toolNumber) const { FTable.AssignToolByNumber(object, toolNumber); }
  // One item "<number> - <name>" per tool in table order, with the tool number as its data; the first
  // item selected.
  void FillToolCombo(QComboBox* combo) const;
  std::vector<uint8_t> CopyToolTable() const { return FTable.CopyToolTable(); }
  // False, after the error box, when an object's tool would write "MoveZ 0".
  bool CheckToolDepths(const TPolyLines& document, QWidget* owner) const;

  void acEditToolExecute();
  void acAddToolExecute();
  void acDeleteToolExecute();
  void acOkExecute();

 private:
  void ShowAfterLoading(const std::function<void()>& load);
  int SelectedRow() const;
  void SelectRow(int row);

  TToolTable FTable;
  QTableWidget* lvTools = nullptr;
  QAction* acEditTool = nullptr;
  QAction* acAddTool = nullptr;
  QAction* acDeleteTool = nullptr;
  QAction* acOk = nullptr;
};

// The "Missing Tools" window for the tools the document uses that the table lacks (by pen number, or
// by tool number for a job file); shown only when there are any. Always false.
// The pass over the drawing hands control to the event loop through pacer now and then.
bool ShowMissingTools(TfToolsOptions& tools, const TPolyLines& document, bool byPen, QWidget* owner, TEventPacer pacer = {});

}  // namespace strovex
