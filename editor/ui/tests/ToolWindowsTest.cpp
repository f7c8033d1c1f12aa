/*
 * Drives the tool-table window, its tool editor and the missing-tools list offscreen, against tool
 * files built in a fresh temporary folder for each test. Tool and FileOf make records and the
 * exact bytes the window is expected to read and write, so a saved file can be compared byte for
 * byte with FileOf's output. Each test loads the table through the fixture, works the windows by
 * keys, clicks or direct calls, and checks the cells, the file and the messages the test UI
 * services recorded.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "FormsTestSupport.h"
#include "WidgetTestSupport.h"
#include "editor/ui/TColorPanel.h"
#include "editor/ui/TFChangeTool.h"
#include "editor/ui/TfNotExistForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using namespace forms_test;

// Registered at static initialisation, so the Qt environment is set up before any test here runs.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// ToolColor 0x0000FF is shown as pure red (see the colour check below), so the low byte of the
// stored colour is its red part.
ToolRecord Tool(uint16_t number, uint16_t pen, const char* name, double depth = 1) {
  ToolRecord record;
  record.ToolNumber = number;
  record.PenNumber = pen;
  record.SetName(name);
  record.ToolDiameter = 0.5;
  record.ToolDepth = depth;
  record.ToolColor = 0x0000FF;
  record.ZToolOffset = 1;
  return record;
}

// Records are encoded back to back at ToolRecordSize bytes each, with no header, so a table of n
// tools is n * ToolRecordSize bytes.
std::string FileOf(const std::vector<ToolRecord>& records) {
  std::string bytes(records.size() * ToolRecordSize, '\0');
  for (std::size_t i = 0; i < records.size(); ++i)
    EncodeToolRecord(records[i], std::span<uint8_t, ToolRecordSize>(reinterpret_cast<uint8_t*>(bytes.data()) + i * ToolRecordSize, ToolRecordSize));
  return bytes;
}

class ToolWindows : public ::testing::Test {
 protected:
  // The folder comes first among the members, so file can be built from it.
  ToolWindows() : folder(test_support::MakeTempFolder()), file(folder + "ToolsOpt.cds") {}

  void WriteTable(const std::vector<ToolRecord>& records) { test_support::WriteFile(file, FileOf(records)); }
  TfToolsOptions& Load() {
    tools.LoadFromProgramFolder(folder);
    return tools;
  }
  // Only valid for a row and column that have an item; a missing item is dereferenced as null.
  QString Cell(int row, int column) { return tools.List()->item(row, column)->text(); }

  TTestUiServices services;
  std::string folder, file;
  TfToolsOptions tools;
};

TEST_F(ToolWindows, TheListShowsEveryToolOfTheFile) {
  WriteTable({Tool(1, 1, "Mill 1 mm"), Tool(7, 3, "Drill", 2.5)});
  Load();
  EXPECT_EQ(tools.windowTitle(), "Tools ( Setup )");
  QTableWidget* list = tools.List();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Pen name ( Description )");
  EXPECT_EQ(list->horizontalHeaderItem(5)->text(), "Ztool offset (mm)");
  EXPECT_EQ(Cell(1, 0), "7");
  EXPECT_EQ(Cell(1, 1), "3");
  EXPECT_EQ(Cell(1, 2), "Drill");
  EXPECT_EQ(Cell(1, 3), "0.5");
  EXPECT_EQ(Cell(1, 4), "2.5");
  // Row 0's tool colour 0x0000FF appears in column 6 as red, which shows red is taken from the low
  // byte.
  EXPECT_EQ(list->item(0, 6)->background().color(), QColor(255, 0, 0));
  // Plain rows are white and the next row is tinted, so the rows alternate in colour.
  EXPECT_EQ(list->item(0, 1)->background().color(), QColor(Qt::white));
  EXPECT_EQ(list->item(1, 1)->background().color(), QColor(0xFD, 0xFF, 0xF4));
  SaveScreenshot(&tools, "tools");

  QComboBox combo;
  tools.FillToolCombo(&combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(1), "7 - Drill");
  EXPECT_EQ(combo.itemData(1).toInt(), 7);
  // Filling the combo leaves its first tool selected.
  EXPECT_EQ(combo.currentIndex(), 0);
}

// Loading a missing file raises, yet leaves the window usable with an empty table that OK then
// writes out.
TEST_F(ToolWindows, AMissingToolFileIsReportedAndCreatedByTheFirstOk) {
  try {
    Load();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Not foud Tool option file \"ToolsOpt.cds\"");
  }
  EXPECT_EQ(tools.List()->rowCount(), 0);
  tools.Table().Records.push_back(Tool(2, 2, "Engraver"));
  tools.acOkExecute();
  // The note on saving carries the full path, while the load error names only the file.
  EXPECT_EQ(services.informations, QStringList{QString::fromStdString("Tools ( Setup ): Not foud Tool option file \"" + file +
                                                                      "\"\rThe file will be created!")});
  EXPECT_EQ(tools.result(), QDialog::Accepted);
  EXPECT_EQ(test_support::ReadFile(file), FileOf({Tool(2, 2, "Engraver")}));
}

// A new tool is put in front of the selected row, then edited and a row deleted, before
// Ctrl+Return confirms.
TEST_F(ToolWindows, AddEditAndDeleteThenOkSavesTheTableInItsOrder) {
  WriteTable({Tool(1, 1, "Mill"), Tool(7, 3, "Drill")});
  Load();
  ASSERT_TRUE(Activate(tools));
  tools.List()->setFocus();
  tools.List()->selectRow(1);
  // The script is set up before the Insert key, because the editor runs modally and the key does
  // not return until it closes.
  WhenModal<TFChangeTool>([](TFChangeTool& editor) {
    EXPECT_EQ(editor.windowTitle(), "Change tool settings");
    // A tool being added starts with tool number 0.
    EXPECT_EQ(Child<QLineEdit>(editor, "eToolNumber")->text(), "0");
    Child<QLineEdit>(editor, "eToolNumber")->setText("4");
    Child<QLineEdit>(editor, "ePenNumber")->setText("9");
    Child<QLineEdit>(editor, "eToolName")->setText("V-cutter");
    Child<QLineEdit>(editor, "eToolDiameter")->setText("0.2");
    Child<QLineEdit>(editor, "EToolDepth")->setText("0.3");
    Child<QLineEdit>(editor, "eZtoolOffset")->setText("0");
    SaveScreenshot(&editor, "tool-editor");
    Child<QPushButton>(editor, "bApply")->click();
  });
  QTest::keyClick(tools.List(), Qt::Key_Insert);
  ASSERT_EQ(tools.List()->rowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "4");  // before the selected row, and selected
  EXPECT_EQ(tools.List()->currentRow(), 1);
  EXPECT_EQ(Cell(1, 5), "1");  // an approach height not above 0 is stored as 1

  // Return on the selected row reopens the editor on that row's record.
  WhenModal<TFChangeTool>([](TFChangeTool& editor) {
    EXPECT_EQ(Child<QLineEdit>(editor, "eToolName")->text(), "V-cutter");
    Child<QLineEdit>(editor, "eToolName")->setText("V-cutter 60");
    Child<QPushButton>(editor, "bApply")->click();
  });
  ASSERT_TRUE(Activate(tools));
  QTest::keyClick(tools.List(), Qt::Key_Return);
  EXPECT_EQ(Cell(1, 2), "V-cutter 60");

  ASSERT_TRUE(Activate(tools));
  tools.List()->selectRow(0);
  QTest::keyClick(tools.List(), Qt::Key_Delete);
  ASSERT_EQ(tools.List()->rowCount(), 2);

  // Row 0 (Mill) was deleted, so the file holds the added tool followed by Drill.
  QTest::keyClick(tools.List(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(tools.result(), QDialog::Accepted);
  EXPECT_TRUE(services.informations.isEmpty());
  ToolRecord added = Tool(4, 9, "V-cutter 60");
  added.ToolDiameter = 0.2;
  added.ToolDepth = 0.3;
  // The added tool keeps colour 0 because the editor did not set one.
  added.ToolColor = 0;
  EXPECT_EQ(test_support::ReadFile(file), FileOf({added, Tool(7, 3, "Drill")}));
}

TEST_F(ToolWindows, CancelAndAFailedSaveKeepTheOldFile) {
  WriteTable({Tool(1, 1, "Mill")});
  Load();
  const std::string before = test_support::ReadFile(file);
  tools.Table().Records.push_back(Tool(2, 2, "Second"));
  tools.show();
  // Escape rejects the window and leaves the file as it was, although the table in memory has
  // changed.
  QTest::keyClick(&tools, Qt::Key_Escape);
  EXPECT_EQ(tools.result(), QDialog::Rejected);
  EXPECT_EQ(test_support::ReadFile(file), before);

  // A folder is put where the new file would be written, so the save fails before the old file is
  // replaced.
  std::filesystem::create_directory(file + ".tmp");  // the new file cannot be written
  tools.show();
  tools.acOkExecute();
  ASSERT_EQ(services.errors.size(), 1);
  EXPECT_TRUE(services.errors.front().startsWith("Cannot create")) << services.errors.front().toStdString();
  // After a failed save the window stays open with its edits.
  EXPECT_TRUE(tools.isVisible());
  EXPECT_EQ(test_support::ReadFile(file), before);
}

TEST_F(ToolWindows, TheToolEditorKeepsNumbersToAByteAndRefusesDuplicates) {
  WriteTable({Tool(3, 3, "Three"), Tool(5, 5, "Five")});
  Load();
  ToolRecord& three = tools.Table().Records[0];
  TFChangeTool editor(tools.Table());
  editor.SetRecord(&three);
  editor.show();
  QLineEdit* number = Child<QLineEdit>(editor, "eToolNumber");
  const struct {
    const char* typed;
    const char* left;
    int beeps;
  } cases[] = {{"301", "30", 1}, {"256", "25", 1}, {"255", "255", 0}, {"2a5", "25", 0}};
  for (const auto& c : cases) {
    services.beeps = 0;
    number->clear();
    QTest::keyClicks(number, c.typed);
    EXPECT_EQ(number->text(), c.left) << c.typed;
    EXPECT_EQ(services.beeps, c.beeps) << c.typed;
  }

  number->setText("5");
  editor.bApplyClick();
  // Number 5 belongs to another record, so applying is refused and the edited record keeps its
  // number 3.
  EXPECT_EQ(services.errors, QStringList{"Tool with Tool nomber \"5\" already exist!\rPlease enter other Tool number."});
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(three.ToolNumber, 3);

  number->setText("3");
  Child<QLineEdit>(editor, "ePenNumber")->setText("5");
  editor.bApplyClick();
  EXPECT_EQ(services.errors.back(), "Tool with Pen nomber \"5\" already exist!\rPlease enter other Pen number.");
  EXPECT_EQ(three.PenNumber, 3);

  Child<QLineEdit>(editor, "ePenNumber")->setText("4");
  Child<QLineEdit>(editor, "eToolName")->setText("   ");
  // The answer to the error decides what happens next: Ok keeps the editor open for a correction,
  // Cancel closes it as rejected without changing the record.
  services.errorAnswer = QMessageBox::Ok;
  editor.bApplyClick();
  EXPECT_EQ(services.errors.back(), "Please enter Tool name.");
  EXPECT_TRUE(editor.isVisible());
  services.errorAnswer = QMessageBox::Cancel;
  editor.bApplyClick();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_EQ(three.PenNumber, 3);
  EXPECT_EQ(three.Name(), "Three");

  Child<QLineEdit>(editor, "eToolName")->setText(QString(50, u'n'));
  // The name field takes at most 40 characters.
  EXPECT_EQ(Child<QLineEdit>(editor, "eToolName")->text().size(), 40);
  services.colour = QColor(1, 2, 3);
  QTest::mouseClick(Child<TColorPanel>(editor, "pToolColor"), Qt::LeftButton);
  editor.bApplyClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  // QColor(1, 2, 3) is stored as 0x030201: red in the low byte, then green, then blue.
  EXPECT_EQ(three.ToolColor, 0x030201);
  EXPECT_EQ(three.PenNumber, 4);
}

TEST_F(ToolWindows, NamesAreKeptAsUtf8InWholeCharactersAndOldLatin1NamesStillRead) {
  ToolRecord old = Tool(1, 1, "");
  // A single-byte name, which is not valid UTF-8, is still read and shown as the same text in
  // UTF-8.
  old.SetName("Fr\xE4ser");  // written on the other platform
  WriteTable({old});
  Load();
  EXPECT_EQ(Cell(0, 2), QString::fromUtf8("Fräser"));
  ToolRecord& record = tools.Table().Records[0];
  TFChangeTool editor(tools.Table());
  editor.SetRecord(&record);
  Child<QLineEdit>(editor, "eToolName")->setText(QString(40, u'ä'));
  editor.bApplyClick();
  // Each character typed takes two bytes in UTF-8, so of 40 typed only 20 whole characters fit and
  // none is cut in half.
  EXPECT_EQ(record.Name(), QString(20, u'ä').toStdString());
  tools.RefreshList();
  EXPECT_EQ(Cell(0, 2), QString(20, u'ä'));
}

TEST_F(ToolWindows, MissingToolsAreListedOnceAndTheDepthCheckStopsASave) {
  WriteTable({Tool(1, 1, "One")});
  Load();
  TEditorSettings settings;
  TTestView view;
  TPolyLines doc(settings, &view);
  // Pens 7 and 9 are not in the table, and pen 7 is used twice.
  for (int pen : {1, 7, 7, 9}) {
    TGrPolyLine* line = AddLine(doc, {{0, 0}, {10, 10}});
    line->PenNumber = pen;
    line->ToolDepth = 1;
  }
  WhenModal<TfNotExistForm>([](TfNotExistForm& form) {
    QStringList items;
    for (int i = 0; i < form.List()->count(); ++i) items << form.List()->item(i)->text();
    // Each missing pen is listed once, in ascending order.
    EXPECT_EQ(items, (QStringList{"SP 7", "SP 9"}));
    SaveScreenshot(&form, "missing-tools");
    Child<QPushButton>(form, "bClose")->click();
  });
  EXPECT_FALSE(ShowMissingTools(tools, doc, true, nullptr));
  EXPECT_FALSE(ShowMissingTools(tools, doc, false, nullptr));  // tool number 1 everywhere: no window

  EXPECT_TRUE(tools.CheckToolDepths(doc, nullptr));
  // Objects(2) is the second line with pen 7; a depth of 0 on it makes the check fail and name its
  // tool number.
  doc.Objects(2)->ToolNumber = 7;
  doc.Objects(2)->ToolDepth = 0;
  doc.Objects(2)->ZToolOffset = 0.01f;
  EXPECT_FALSE(tools.CheckToolDepths(doc, nullptr));
  EXPECT_EQ(services.errors, QStringList{"Depth of used tool \"7\" is zero (MoveZ 0)\r\nSaving not posible!"});
}

}  // namespace
}  // namespace strovex
