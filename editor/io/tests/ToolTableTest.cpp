/*
 * Tests the tool table from the bytes of one record up to the checks it runs over a document.
 * FromHex turns the spaced hex fixture into raw bytes, which are decoded, re-encoded and written
 * into tool files. The ToolAssignment fixture gives a document, a three-tool table and a beep
 * counter to the tests that assign tools to drawing objects by pen or by number. The ToolEditor
 * tests cover how typed text is cut, checked and stored in a record.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "IoTestSupport.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"

namespace strovex {
namespace {

using namespace testing_support;

// Reads two hex digits per byte and skips spaces before each pair, so "ab cd" gives the two bytes
// 0xab and 0xcd; the groups in FixtureHex are spaced only for reading.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    while (hex[i] == ' ') ++i;
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Tool 0x0102 on pen 0x0304, "Mill", 1.5 mm wide, 2 mm deep, colour $00FF8040, approach 1 mm,
// Reserved bytes 01..0C.
const std::string FixtureHex =
    "0201 0403"
    "4d696c6c00000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000f83f 0000000000000040 4080ff00 000000000000f03f"
    "0102030405060708090a0b0c";

TEST(ToolRecord, ByteLayoutMatchesTheFixture) {
  const std::string bytes = FromHex(FixtureHex);
  // The span below has a fixed extent, so the fixture must be exactly one record long.
  ASSERT_EQ(bytes.size(), ToolRecordSize);
  ToolRecord record = DecodeToolRecord(std::span<const uint8_t, ToolRecordSize>(reinterpret_cast<const uint8_t*>(bytes.data()), ToolRecordSize));
  EXPECT_EQ(record.ToolNumber, 0x0102);
  EXPECT_EQ(record.PenNumber, 0x0304);
  EXPECT_EQ(record.Name(), "Mill");
  EXPECT_EQ(record.ToolDiameter, 1.5);
  EXPECT_EQ(record.ToolDepth, 2.0);
  EXPECT_EQ(record.ToolColor, 0x00FF8040);
  EXPECT_EQ(record.ZToolOffset, 1.0);
  EXPECT_EQ(record.Reserved[11], 0x0c);

  std::string encoded(ToolRecordSize, '\0');
  // Re-encoding the decoded record must give back every byte, the Reserved ones included, so
  // decoding loses nothing.
  EncodeToolRecord(record, std::span<uint8_t, ToolRecordSize>(reinterpret_cast<uint8_t*>(encoded.data()), ToolRecordSize));
  EXPECT_EQ(encoded, bytes);
}

TEST(ToolRecord, ANameWithoutNulStaysInsideItsField) {
  std::string bytes = FromHex(FixtureHex);
  // Fills bytes 4 to 44 with 'A' so no NUL ends the name; Name must still stop at its field and
  // return just those 41 characters.
  for (std::size_t i = 4; i < 45; ++i) bytes[i] = 'A';
  ToolRecord record = DecodeToolRecord(std::span<const uint8_t, ToolRecordSize>(reinterpret_cast<const uint8_t*>(bytes.data()), ToolRecordSize));
  EXPECT_EQ(record.Name(), std::string(41, 'A'));
  // SetName keeps at most 40 characters of a longer name.
  record.SetName(std::string(60, 'B'));
  EXPECT_EQ(record.Name(), std::string(40, 'B'));
}

TEST(ToolTable, ReadsWholeRecordsOnlyAndCarriesReservedBytes) {
  const std::string record = FromHex(FixtureHex);
  TToolTable table;
  // The second file ends in 30 stray bytes, fewer than a record; they must be ignored rather than
  // read as a third record.
  for (std::size_t extra : {0u, 30u}) {
    table.SetToolFile(WriteTemp("tools" + std::to_string(extra) + ".cds", record + record + std::string(extra, '\x7f')));
    table.LoadToolTable();
    EXPECT_EQ(table.Records.size(), 2u) << extra;
  }
  table.SaveToolTable();
  // Saving writes only the whole records, so the stray bytes of the last file loaded are gone.
  EXPECT_EQ(ReadText(table.ToolFileName), record + record);

  const std::vector<uint8_t> block = table.CopyToolTable();
  ASSERT_EQ(block.size(), 2 * ToolRecordSize);
  // The block handed to plug-ins keeps the first 73 bytes of each record and zeroes the rest,
  // while the file keeps them.
  EXPECT_EQ(std::string(block.begin(), block.begin() + 73), record.substr(0, 73));
  for (std::size_t i = 73; i < ToolRecordSize; ++i) EXPECT_EQ(block[i], 0);
}

TEST(ToolTable, MissingFileAtStartUpLeavesAnEmptyTableAndSaveCreatesIt) {
  const std::string folder = TempFile("program") + "/";
  std::filesystem::create_directories(folder);
  TToolTable table;
  table.Records.push_back(MakeTool(1, 1));
  try {
    // The table holds a record beforehand to show that a missing file clears it rather than
    // leaving the old contents.
    table.LoadFromProgramFolder(folder);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not foud Tool option file \"ToolsOpt.cds\"");
  }
  EXPECT_TRUE(table.Records.empty());
  // Even though loading failed, the file name is set, so the save below creates the file in the
  // program folder.
  EXPECT_EQ(table.ToolFileName, folder + "ToolsOpt.cds");
  table.Records = {MakeTool(1, 1), MakeTool(2, 5)};
  table.SaveToolTable();
  TToolTable again;
  again.LoadFromProgramFolder(folder);
  ASSERT_EQ(again.Records.size(), 2u);
  EXPECT_EQ(again.Records[1].PenNumber, 5);
  EXPECT_EQ(again.Records[1].Name(), "Tool 2");
}

TEST(ToolTable, AFailedSaveKeepsTheOldFile) {
  TToolTable table;
  table.SetToolFile(TempFile("kept.cds"));
  table.Records = {MakeTool(1, 1)};
  table.SaveToolTable();
  const std::string before = ReadText(table.ToolFileName);
  // The temporary file cannot be made where a folder of its name stands.
  std::filesystem::create_directories(table.ToolFileName + ".tmp");
  table.Records.push_back(MakeTool(2, 2));
  EXPECT_THROW(table.SaveToolTable(), std::exception);
  EXPECT_EQ(ReadText(table.ToolFileName), before);
}

class ToolAssignment : public ::testing::Test {
 protected:
  TEditorSettings settings;
  TPolyLines doc{settings};
  TToolTable table;
  int beeps = 0;
  ToolAssignment() {
    // Tools 4 and 5 share pen 7, so assigning by pen 7 shows which match wins; the first tool's
    // depth of 2 and approach of 0.5 are the values an unknown pen falls back on.
    table.Records = {MakeTool(3, 1, 2, 0.5), MakeTool(4, 7), MakeTool(5, 7)};
    table.OnBeep = [this] { ++beeps; };
  }
};

TEST_F(ToolAssignment, ByPenTakesTheFirstMatchOrTheFirstToolsValues) {
  TGrPolyLine* line = doc.AppendPolyLine();
  line->AppendVertex(0, 0);
  line->AppendVertex(10, 0);
  table.AssignToolByPen(*line, 7);
  EXPECT_EQ(line->ToolNumber, 4);
  EXPECT_EQ(line->PenNumber, 7);
  // Pen 9 is not in the table: the tool number becomes the pen number, and depth and approach come
  // from the first record.
  table.AssignToolByPen(*line, 9);
  EXPECT_EQ(line->ToolNumber, 9);
  EXPECT_EQ(line->PenNumber, 9);
  EXPECT_EQ(line->ToolDepth, 2);
  EXPECT_EQ(line->ZToolOffset, 0.5f);
  EXPECT_EQ(line->Margin, RoundToInt(40 * 0.5 + 5));  // bounds recomputed
}

// Whether assigning by pen would change the object, for each value the assignment writes.
TEST_F(ToolAssignment, ByPenTellsWhetherItWouldChangeAnything) {
  TGrPolyLine* line = doc.AppendPolyLine();
  // A pen the table lacks takes the first tool's values but not its tool number.
  const struct {
    const char* what;
    std::function<void(ToolRecord&)> change;
    bool changesPenOfTable, changesAbsentPen;
  } cases[] = {
      {"nothing", [](ToolRecord&) {}, false, false},
      {"tool number", [](ToolRecord& r) { r.ToolNumber = 6; }, true, false},
      {"colour", [](ToolRecord& r) { r.ToolColor = 0x00FF00; }, true, true},
      {"diameter", [](ToolRecord& r) { r.ToolDiameter = 0.75; }, true, true},
      {"depth", [](ToolRecord& r) { r.ToolDepth = 3; }, true, true},
      {"approach height", [](ToolRecord& r) { r.ZToolOffset = 2; }, true, true},
  };
  for (const int pen : {7, 9}) {  // a pen of the table, and one it lacks (the first tool's values)
    for (const auto& c : cases) {
      TToolTable changed = table;
      // Assigning from the unchanged table first resets the line, undoing the previous case's
      // changed assignment.
      table.AssignToolByPen(*line, pen);
      EXPECT_FALSE(table.AssignToolByPenChanges(*line, pen)) << pen;
      // Pen 7 is served by record 1; pen 9 by record 0, whose values an absent pen borrows.
      c.change(changed.Records[pen == 7 ? 1 : 0]);
      EXPECT_EQ(changed.AssignToolByPenChanges(*line, pen), pen == 7 ? c.changesPenOfTable : c.changesAbsentPen)
          << pen << ": " << c.what;
      changed.AssignToolByPen(*line, pen);
      EXPECT_FALSE(changed.AssignToolByPenChanges(*line, pen)) << pen << ": " << c.what;
    }
    // Asking about the other pen must report a change, since the pen number itself differs.
    EXPECT_TRUE(table.AssignToolByPenChanges(*line, pen == 7 ? 9 : 7)) << "another pen";
  }
  // An empty table changes only the tool and pen numbers.
  TToolTable empty;
  empty.AssignToolByPen(*line, 6);
  EXPECT_FALSE(empty.AssignToolByPenChanges(*line, 6));
  // An empty table writes no depth, so a depth changed by hand is not a difference it would make.
  line->ToolDepth = 8;
  EXPECT_FALSE(empty.AssignToolByPenChanges(*line, 6));
  EXPECT_TRUE(empty.AssignToolByPenChanges(*line, 5));
}

TEST_F(ToolAssignment, ByNumberBeepsForAMissingToolAndAnEmptyTableKeepsTheValues) {
  TGrDrill* drill = doc.AddDrill();
  EXPECT_TRUE(table.AssignToolByNumber(*drill, 5));
  EXPECT_EQ(drill->PenNumber, 7);
  EXPECT_EQ(beeps, 0);
  // Tool 300 is not in the table: the call reports false and beeps once, the tool number keeps
  // only its low byte (300 % 256 = 44), the pen takes 300, and the depth comes from the first
  // record.
  EXPECT_FALSE(table.AssignToolByNumber(*drill, 300));
  EXPECT_EQ(drill->ToolNumber, 300 % 256);
  EXPECT_EQ(drill->PenNumber, 300);
  EXPECT_EQ(drill->ToolDepth, 2);
  EXPECT_EQ(beeps, 1);

  TToolTable empty;
  drill->ToolDepth = 9;
  EXPECT_FALSE(empty.AssignToolByNumber(*drill, 2));
  // With no records, assigning by pen sets the numbers but leaves the depth of 9 alone.
  empty.AssignToolByPen(*drill, 6);
  EXPECT_EQ(drill->ToolDepth, 9);
  EXPECT_EQ(drill->ToolNumber, 6);
  EXPECT_THROW(empty.FindToolByNumber(2), std::runtime_error);
  EXPECT_EQ(table.FindToolByNumber(4).PenNumber, 7);
}

TEST_F(ToolAssignment, DepthCheckRefusesAZeroPlunge) {
  TGrPolyLine* line = doc.AppendPolyLine();
  // Tool 8 is absent from the table, so the check reads the line's own depth and approach.
  line->ToolNumber = 8;
  line->ToolDepth = 0;
  std::string message;
  line->ZToolOffset = 0.01f;  // 0.4 points
  EXPECT_FALSE(table.CheckToolDepths(doc, message));
  // The message names the tool and uses CR LF between its two lines.
  EXPECT_EQ(message, "Depth of used tool \"8\" is zero (MoveZ 0)\r\nSaving not posible!");
  line->ZToolOffset = 0.02f;  // 0.8 points
  EXPECT_TRUE(table.CheckToolDepths(doc, message));
  line->ZStep = 0.5;  // the plunge after the approach would be 0
  EXPECT_FALSE(table.CheckToolDepths(doc, message));
}

TEST_F(ToolAssignment, MissingToolsAreListedOnce) {
  // Pen 7 holds tool 9 and the other pens tool 3; pens 1 and 7 are in the table and 2 is not.
  for (int pen : {1, 7, 2, 2}) {
    TGrDrill* drill = doc.AddDrill();
    drill->PenNumber = pen;
    drill->ToolNumber = static_cast<uint8_t>(pen == 7 ? 9 : 3);
  }
  // Pen 2 appears on two drills but is listed once; by tool number only tool 9 is missing.
  EXPECT_EQ(table.MissingTools(doc, true), (std::vector<std::string>{"SP 2"}));
  EXPECT_EQ(table.MissingTools(doc, false), (std::vector<std::string>{"ChangeTool 9"}));

  // The pass over a large drawing hands control to the event loop now and then.
  for (int i = 0; i < 1000; ++i) doc.AddDrill()->PenNumber = 1;
  int handOvers = 0;
  // With a zero interval the pacer hands over at every chance it gets, so over 1,004 drills the
  // count must rise above zero; the result must not change.
  EXPECT_EQ(table.MissingTools(doc, true, TEventPacer([&handOvers] { ++handOvers; }, std::chrono::nanoseconds(0))),
            (std::vector<std::string>{"SP 2"}));
  EXPECT_GT(handOvers, 0);
}

TEST(ToolEditor, NumbersAboveAByteAreCut) {
  const struct {
    const char* typed;
    const char* kept;
    bool beep;
  } cases[] = {{"301", "30", true}, {"256", "25", true}, {"255", "255", false}, {"", "", false}, {"7", "7", false}};
  for (const auto& c : cases) {
    std::string text = c.typed;
    EXPECT_EQ(LimitByteText(text), c.beep) << c.typed;
    EXPECT_EQ(text, c.kept);
  }
}

TEST(ToolEditor, ApplyChecksNameAndUniqueNumbersAndStoresTheApproach) {
  TToolTable table;
  table.Records = {MakeTool(3, 3), MakeTool(5, 6)};
  ToolRecord& tool3 = table.Records[0];
  // Fields are tool number, pen, name, diameter, depth, approach and colour; the diameter "0,5" is
  // typed with a comma.
  TToolEdit edit{"5", "9", "Cutter", "0,5", "2", "0", 0x00FF00};
  try {
    table.ApplyEdit(tool3, edit);
    FAIL();
  } catch (const std::runtime_error& e) {
    // A refused tool number throws before anything is stored, so tool 3 keeps its number.
    EXPECT_STREQ(e.what(), "Tool with Tool nomber \"5\" already exist!\rPlease enter other Tool number.");
  }
  EXPECT_EQ(tool3.ToolNumber, 3);
  edit.ToolNumber = "4";
  edit.PenNumber = "6";
  // Pen 6 belongs to tool 5, so a duplicate pen is refused as well.
  EXPECT_THROW(table.ApplyEdit(tool3, edit), std::runtime_error);
  edit.PenNumber = "3";
  edit.Name = "   ";
  // A blank name is reported without throwing, and the old name stays.
  EXPECT_EQ(table.ApplyEdit(tool3, edit), TToolEditResult::EmptyName);
  EXPECT_EQ(tool3.Name(), "Tool 3");

  // An approach of 0 or below is stored as 1; a positive one is kept.
  for (const auto& [typed, stored] : std::vector<std::pair<std::string, double>>{{"0", 1.0}, {"-2", 1.0}, {"0.5", 0.5}}) {
    edit.Name = "Cutter";
    edit.ZToolOffset = typed;
    EXPECT_EQ(table.ApplyEdit(tool3, edit), TToolEditResult::Applied);
    EXPECT_EQ(tool3.ZToolOffset, stored) << typed;
  }
  // Re-applying number 4 to the record that already has it succeeds, so the record being edited is
  // not checked against itself.
  EXPECT_EQ(tool3.ToolNumber, 4);
  EXPECT_EQ(tool3.ToolDiameter, 0.5);
  EXPECT_EQ(tool3.ToolColor, 0x00FF00);

  ToolRecord fresh;  // a new tool is checked against every record
  edit.ToolNumber = "4";
  edit.PenNumber = "8";
  // A record outside the table is checked against all of them, so tool number 4 is now taken.
  EXPECT_THROW(table.ApplyEdit(fresh, edit), std::runtime_error);
}

}  // namespace
}  // namespace strovex
