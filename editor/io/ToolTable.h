#pragma once
// The editor's tool table and its file "ToolsOpt.cds": the tools of the machine in table order, the
// lookups by tool and pen number, the assignment of a tool to a drawing object, the block handed to
// the import plug-ins and the depth check before a job file is saved. The tool window edits it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/EventPacer.h"
#include "plugins/common/ToolRecord.h"

namespace strovex {

class TGrObj;
class TPolyLines;

// What the operator typed into the tool editor.
struct TToolEdit {
  std::string ToolNumber, PenNumber, Name, Diameter, Depth, ZToolOffset;
  uint32_t Color = 0;
};

enum class TToolEditResult { Applied, EmptyName };

inline constexpr const char* ToolTableFileName = "ToolsOpt.cds";

class TToolTable {
 public:
  std::vector<ToolRecord> Records;  // table order, as in the file
  std::string ToolFileName;
  std::function<void()> OnBeep;  // sounds when a tool number is missing from the table

  void SetToolFile(const std::string& fileName) { ToolFileName = fileName; }
  // Start-up: the tool file in the program folder (with its trailing "/"); a missing file raises
  // "Not foud Tool option file "ToolsOpt.cds"" and leaves the table empty.
  void LoadFromProgramFolder(const std::string& exePath);
  bool ToolFileExists() const;
  // Replaces the table by the file's records (size div 85; a trailing partial record is ignored).
  void LoadToolTable();
  // Writes every record in table order. The file is replaced in one step: a failed save leaves the
  // previous table file as it was.
  void SaveToolTable() const;

  const ToolRecord* FindByNumber(int toolNumber) const;
  const ToolRecord* FindByPen(int pen) const;
  // Raises "Tool with number = %d not found." for a number the table lacks.
  const ToolRecord& FindToolByNumber(int toolNumber) const;

  // The tool with this pen; without one, the pen as tool and pen number and the first tool's other
  // values (an empty table leaves them as they are). Then the object's bounds are recomputed.
  void AssignToolByPen(TGrObj& object, int pen) const;
  // Whether AssignToolByPen would change any of the object's tool values.
  bool AssignToolByPenChanges(const TGrObj& object, int pen) const;
  // The tool with this number; without one, the number as tool and pen number, the first tool's
  // other values (an empty table leaves them) and a beep. Returns whether the tool was found.
  bool AssignToolByNumber(TGrObj& object, int toolNumber) const;

  // The whole table as a block of 85-byte records with the Reserved bytes zero.
  std::vector<uint8_t> CopyToolTable() const;
  // False, with the message for the operator, when an object's tool would write "MoveZ 0".
  bool CheckToolDepths(const TPolyLines& document, std::string& message) const;
  // Stores the edit into record (a record of the table or a new one) unless the name is empty
  // (record unchanged). A tool or pen number that another record has raises the editor's message.
  // An approach height not above 0 is stored as 1.0; the name is cut to 40 characters.
  TToolEditResult ApplyEdit(ToolRecord& record, const TToolEdit& edit) const;
  // The items of the "Missing Tools" list: "SP %d" (by pen) or "ChangeTool %d", once per number.
  std::vector<std::string> MissingTools(const TPolyLines& document, bool byPen, TEventPacer pacer = {}) const;

 private:
  // The values of a record that an object takes besides its tool and pen number, and whether it has
  // them already.
  void CopyValues(TGrObj& object, const ToolRecord& record) const;
  static bool HasValues(const TGrObj& object, const ToolRecord& record);
  // The record whose values AssignToolByPen gives: the pen's tool, else the table's first; nullptr
  // for an empty table. `found` tells which.
  const ToolRecord* ValuesForPen(int pen, bool& found) const;
};

// Input rule of the tool and pen number fields: a number above 255 is cut to its first two
// characters; returns true when it was cut (the editor beeps).
bool LimitByteText(std::string& text);

}  // namespace strovex
