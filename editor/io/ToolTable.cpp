/*
 * Holds the machine's tools as a vector of fixed-size records, read from and written to one file,
 * and applies them to drawing objects. Loading decodes the file record by record. Saving encodes
 * the same records into one buffer that replaces the file in one step. The lookups by tool and by
 * pen scan the table in order, so the first matching record wins. The three Assign methods share
 * CopyValues, and when nothing matches they fall back to the first record. CheckToolDepths,
 * MissingTools and ApplyEdit work on the same Records vector that the tool window edits.
 */
#include "editor/io/ToolTable.h"

#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

#include "editor/model/PolyLines.h"
#include "jobs/JobCommandTable.h"
#include "platform/AtomicFile.h"

namespace strovex {

namespace {

// A tool file larger than this is not a tool table.
constexpr std::size_t MaxToolFileSize = 16u << 20;

}  // namespace

void TToolTable::LoadFromProgramFolder(const std::string& exePath) {
  SetToolFile(exePath + ToolTableFileName);
  // The table is emptied before the existence check, so a missing file raises and leaves no tools
  // behind.
  Records.clear();
  if (!ToolFileExists()) throw std::runtime_error(std::string("Not foud Tool option file \"") + ToolTableFileName + "\"");
  LoadToolTable();
}

bool TToolTable::ToolFileExists() const {
  struct stat info {};
  // A failed stat covers a missing path; S_ISREG also refuses a directory or a device that carries
  // the tool file's name.
  return ::stat(ToolFileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void TToolTable::LoadToolTable() {
  Records.clear();
  std::optional<std::string> bytes = ReadWholeFile(ToolFileName, MaxToolFileSize);
  // An empty result counts as a file that cannot be read; Records was already cleared, so the
  // table stays empty.
  if (!bytes) throw std::runtime_error("Cannot open file \"" + ToolFileName + "\". No such file or directory");
  // Integer division drops a trailing partial record: 200 bytes of 85-byte records give 2 records,
  // and the last 30 bytes are ignored.
  const std::size_t count = bytes->size() / ToolRecordSize;
  Records.reserve(count);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  for (std::size_t i = 0; i < count; ++i)
    Records.push_back(DecodeToolRecord(std::span<const uint8_t, ToolRecordSize>(data + i * ToolRecordSize, ToolRecordSize)));
}

void TToolTable::SaveToolTable() const {
  std::string bytes(Records.size() * ToolRecordSize, '\0');
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < Records.size(); ++i)
    EncodeToolRecord(Records[i], std::span<uint8_t, ToolRecordSize>(data + i * ToolRecordSize, ToolRecordSize));
  // The bytes go to the ".tmp" file next to the table file, which then takes the table file's
  // place.
  WriteFileAtomically(ToolFileName, bytes, ToolFileName + ".tmp");
}

const ToolRecord* TToolTable::FindByNumber(int toolNumber) const {
  // With duplicate numbers the earlier record in table order is returned, and the later one is
  // never found.
  for (const ToolRecord& record : Records)
    if (record.ToolNumber == toolNumber) return &record;
  return nullptr;
}

const ToolRecord* TToolTable::FindByPen(int pen) const {
  for (const ToolRecord& record : Records)
    if (record.PenNumber == pen) return &record;
  return nullptr;
}

const ToolRecord& TToolTable::FindToolByNumber(int toolNumber) const {
  if (const ToolRecord* record = FindByNumber(toolNumber)) return *record;
  throw std::runtime_error("Tool with number = " + std::to_string(toolNumber) + " not found.");
}

void TToolTable::CopyValues(TGrObj& object, const ToolRecord& record) const {
  object.SetColor(static_cast<TColor>(record.ToolColor));
  object.SetToolDiameter(record.ToolDiameter);
  object.SetToolDepth(record.ToolDepth);
  // The approach height is narrowed to float as the object stores it; HasValues narrows the record
  // the same way, so an object just assigned compares equal.
  object.SetZToolOffset(static_cast<float>(record.ZToolOffset));
}

bool TToolTable::HasValues(const TGrObj& object, const ToolRecord& record) {
  return object.Color == static_cast<TColor>(record.ToolColor) && object.ToolDiameter == record.ToolDiameter &&
         object.ToolDepth == record.ToolDepth && object.ZToolOffset == static_cast<float>(record.ZToolOffset);
}

const ToolRecord* TToolTable::ValuesForPen(int pen, bool& found) const {
  const ToolRecord* record = FindByPen(pen);
  found = record != nullptr;
  // With no record for the pen, the first record still supplies the values, and `found` false
  // tells callers to use the pen itself as tool number; an empty table gives nullptr.
  return found ? record : Records.empty() ? nullptr : &Records.front();
}

void TToolTable::AssignToolByPen(TGrObj& object, int pen) const {
  bool found = false;
  const ToolRecord* values = ValuesForPen(pen, found);
  // Pen 7 with no record for it and tool 1 first in the table gives tool number 7, pen 7, and tool
  // 1's colour, diameter, depth and approach.
  object.SetToolNumber(static_cast<uint8_t>(found ? values->ToolNumber : pen));
  if (values) CopyValues(object, *values);
  object.SetPenNumber(pen);
  object.RecalcBounds();
}

bool TToolTable::AssignToolByPenChanges(const TGrObj& object, int pen) const {
  bool found = false;
  const ToolRecord* values = ValuesForPen(pen, found);
  // Follows AssignToolByPen step by step: tool number, pen number, then the copied values, which
  // count only when some record supplies them.
  return object.ToolNumber != static_cast<uint8_t>(found ? values->ToolNumber : pen) || object.PenNumber != pen ||
         (values && !HasValues(object, *values));
}

bool TToolTable::AssignToolByNumber(TGrObj& object, int toolNumber) const {
  if (const ToolRecord* record = FindByNumber(toolNumber)) {
    object.SetToolNumber(static_cast<uint8_t>(record->ToolNumber));
    object.SetPenNumber(record->PenNumber);
    CopyValues(object, *record);
    return true;
  }
  // An unknown number is used as both tool and pen number, and the first record's values are taken
  // when there is one.
  object.SetToolNumber(static_cast<uint8_t>(toolNumber));
  object.SetPenNumber(toolNumber);
  if (!Records.empty()) CopyValues(object, Records.front());
  // The beep is optional; with no handler set, the miss is reported only through the return value.
  if (OnBeep) OnBeep();
  return false;
}

std::vector<uint8_t> TToolTable::CopyToolTable() const {
  std::vector<uint8_t> block(Records.size() * ToolRecordSize);
  for (std::size_t i = 0; i < Records.size(); ++i) {
    ToolRecord copy = Records[i];
    // Only the copy loses its Reserved bytes: the table keeps them, and the block handed out has
    // them zero.
    copy.Reserved.fill(0);
    EncodeToolRecord(copy, std::span<uint8_t, ToolRecordSize>(block.data() + i * ToolRecordSize, ToolRecordSize));
  }
  return block;
}

bool TToolTable::CheckToolDepths(const TPolyLines& document, std::string& message) const {
  const int pointsPerMm = document.PointsPerMm;
  for (int i = 0; i < document.Count(); ++i) {
    const TGrObj& object = *document.Objects(i);
    const double approach = static_cast<double>(object.ZToolOffset);
    // PointsPerMm 40, approach 1 and depth -1 give (1 + -1) × 40 = 0, which is refused; approach 1
    // and depth 1.5 give 100, which passes.
    bool zero = RoundToInt((approach + object.ToolDepth) * pointsPerMm) == 0;
    // A polyline with a Z step plunges by the depth alone after its approach.
    if (object.ZStep > 0 && dynamic_cast<const TGrPolyLine*>(&object))
      zero = zero || RoundToInt(std::fabs(pointsPerMm * object.ToolDepth)) == 0;
    // The check stops at the first offending object, and the message names only that object's tool
    // number.
    if (zero) {
      message = "Depth of used tool \"" + std::to_string(object.ToolNumber) + "\" is zero (MoveZ 0)\r\nSaving not posible!";
      return false;
    }
  }
  return true;
}

TToolEditResult TToolTable::ApplyEdit(ToolRecord& record, const TToolEdit& edit) const {
  // A field that is not a number reads as 0, and that 0 is then compared against the other records
  // like any number.
  const int toolNumber = StrToIntDef(edit.ToolNumber, 0);
  const int penNumber = StrToIntDef(edit.PenNumber, 0);
  // The name is checked before the numbers, so an empty name returns EmptyName with the record
  // untouched, even when its numbers clash.
  if (TrimText(edit.Name).empty()) return TToolEditResult::EmptyName;
  for (const ToolRecord& other : Records) {
    // Skipping the record by address lets an edited tool keep its own numbers; a new record
    // outside the table is compared with every record.
    if (&other == &record) continue;
    if (other.ToolNumber == toolNumber)
      throw std::runtime_error("Tool with Tool nomber \"" + std::to_string(toolNumber) + "\" already exist!\rPlease enter other Tool number.");
    if (other.PenNumber == penNumber)
      throw std::runtime_error("Tool with Pen nomber \"" + std::to_string(penNumber) + "\" already exist!\rPlease enter other Pen number.");
  }
  record.ToolNumber = static_cast<uint16_t>(toolNumber);
  record.PenNumber = static_cast<uint16_t>(penNumber);
  record.SetName(edit.Name);
  record.ToolDiameter = StrToRealDef(edit.Diameter, 0);
  record.ToolDepth = StrToRealDef(edit.Depth, 0);
  record.ToolColor = static_cast<int32_t>(edit.Color);
  const double approach = StrToRealDef(edit.ZToolOffset, 0);
  // A negative or unreadable approach height (read as 0) is stored as 1.0.
  record.ZToolOffset = approach > 0 ? approach : 1.0;
  return TToolEditResult::Applied;
}

bool LimitByteText(std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text is kept as it is when it is empty or is wholly a number up to 255; "-5" is kept, while
  // "300" becomes "30" and "12a" becomes "12", and a number too large for int is cut as well.
  if (text.empty() || (ec == std::errc() && end == text.data() + text.size() && value <= 255)) return false;
  text = text.substr(0, 2);
  return true;
}

std::vector<std::string> TToolTable::MissingTools(const TPolyLines& document, bool byPen, TEventPacer pacer) const {
  std::vector<std::string> items;
  std::set<int> listed;
  for (int i = 0; i < document.Count(); ++i) {
    // The pacer is polled once per object, so a large document still lets the event loop run.
    pacer.Poll();
    const TGrObj& object = *document.Objects(i);
    const int number = byPen ? object.PenNumber : object.ToolNumber;
    const bool known = byPen ? FindByPen(number) != nullptr : FindByNumber(number) != nullptr;
    // The set keeps the first appearance only: objects with tool numbers 3, 1, 3, where only 3 is
    // missing, give the single item "ChangeTool 3".
    if (!known && listed.insert(number).second) items.push_back((byPen ? "SP " : "ChangeTool ") + std::to_string(number));
  }
  return items;
}

}  // namespace strovex
