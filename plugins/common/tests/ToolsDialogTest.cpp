/*
 * Drives the tool assignment dialog and its combo boxes the way a user would, with mouse clicks
 * and keys, and checks the grid, the choices it keeps and what Continue writes back into the
 * key-to-tool map. Each fixture test fills map (and may replace tools), calls Open, edits rows
 * through the in-place picker that EditRow finds over a cell, then presses Continue and reads map,
 * Unit() or the collected warnings. Settle must follow each action that posts events, or the
 * checks after it see the widgets before they react. The last but one test covers the combo box on
 * its own, without the dialog.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/testing/QtTestSupport.h"
#include "plugins/common/CMultiColumnComboBox.h"
#include "plugins/common/CToolsDialog.h"
#include "plugins/common/ToolPickerCell.h"
#include "plugins/common/ToolsDialog.h"

namespace strovex {
namespace {

// Registered with gtest before any test runs; gtest owns the environment, and the pointer is kept
// only so the call runs at static initialisation.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Numbers derive from the tool number so each column differs per tool: Tool(3, ...) gets pen 13,
// diameter 0.3 and depth 1.5.
ToolRecord Tool(uint16_t number, const std::string& name) {
  ToolRecord tool;
  tool.ToolNumber = number;
  tool.PenNumber = static_cast<uint16_t>(number + 10);
  tool.SetName(name);
  tool.ToolDiameter = 0.1 * number;
  tool.ToolDepth = 1.5;
  return tool;
}

void Settle() {
  // Several rounds, because handling one batch of events can post more, such as a repaint after a
  // click or a picker shown after a cell edit starts.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class ToolsDialogTest : public ::testing::Test {
 protected:
  ~ToolsDialogTest() override {
    // The dialog goes first and its leftover events are handled here, so nothing of one test is
    // still queued when the next begins.
    dialog.reset();
    Settle();
  }

  void Open(TToolRowKind rows = TToolRowKind::ColorNumbers, TUnitChoice preset = {}) {
    dialog = std::make_unique<CToolsDialog>(map, tools, rows, preset);
    // Keeps each warning text so tests can compare them afterwards.
    dialog->OnWarning = [this](const QString& text) { warnings << text; };
    dialog->show();
    Settle();
  }
  template <class T>
  T* Find(const char* name) {
    T* widget = dialog->findChild<T*>(name);
    // Throwing names the missing widget, where a null pointer would only crash the test further
    // on.
    if (!widget) throw std::logic_error(std::string("no widget ") + name);
    return widget;
  }
  QTableWidget* Grid() { return dialog->Grid(); }
  QString CellText(int row, int column) { return Grid()->item(row, column)->text(); }

  // Clicks the row's tool cell and returns the in-place combo that appears over it.
  CInPlaceMultiCombo* EditRow(int row) {
    // Scrolling first keeps the cell inside the viewport, so its rectangle is a real place to
    // click.
    Grid()->scrollToItem(Grid()->item(row, 1));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualItemRect(Grid()->item(row, 1)).center());
    Settle();
    for (auto* combo : dialog->findChildren<CInPlaceMultiCombo*>())
      if (combo->isVisible() && combo->Row() == row) return combo;
    throw std::logic_error("no tool picker over row " + std::to_string(row));
  }
  void ClickContinue() {
    QTest::mouseClick(Find<QPushButton>("bContinue"), Qt::LeftButton);
    Settle();
  }

  TToolAssignmentMap map;
  // In list order: row 0 is tool 3, row 1 tool 5, row 2 tool 12; the tests' row indexes into the
  // picker follow this order.
  std::vector<ToolRecord> tools{Tool(3, "Mill 3"), Tool(5, "Mill"), Tool(12, "Engraver")};
  std::unique_ptr<CToolsDialog> dialog;
  QStringList warnings;
};

TEST_F(ToolsDialogTest, OneRowPerColourInAscendingOrder) {
  // Keys go in unsorted, and 0 and 256 mark both ends, so the checks below show the dialog sorts
  // rather than keeps insertion order.
  for (int key : {256, 1, 7, 3, 250, 5, 2, 0}) map[key] = 0;
  Open();
  EXPECT_EQ(dialog->windowTitle(), "Tools");
  ASSERT_EQ(Grid()->rowCount(), 8);
  EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), "Color number");
  EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), "Assigned tool");
  const QStringList keys = {"0", "1", "2", "3", "5", "7", "250", "256"};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(CellText(row, 0), keys[row]);
    EXPECT_EQ(CellText(row, 1), "") << "no tool is preselected";
    EXPECT_FALSE(Grid()->item(row, 0)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(Find<QRadioButton>("rbMetric")->isChecked(), true);
  EXPECT_EQ(Find<QLineEdit>("eFactor")->text(), "1");
  EXPECT_FALSE(Find<QLineEdit>("eFactor")->isEnabled());
}

TEST_F(ToolsDialogTest, AToolClickedInTheDropDownIsKeptByItsRow) {
  map = {{1, 0}, {7, 0}};
  Open();
  CInPlaceMultiCombo* picker = EditRow(1);
  QTableWidget* list = picker->GetListCtrl();
  ASSERT_EQ(list->rowCount(), 3);
  ASSERT_EQ(list->columnCount(), 5);
  EXPECT_EQ(list->horizontalHeaderItem(4)->text(), "Depth");
  // Column 3 is the diameter of tool 3: 0.1 × 3 shown with six decimals.
  EXPECT_EQ(list->item(0, 3)->text(), "0.300000");

  QTest::mouseClick(picker->findChild<QWidget*>("dropDownButton"), Qt::LeftButton);
  Settle();
  ASSERT_TRUE(picker->IsDroppedDown());
  // "Mill" is the beginning of "Mill 3", listed before it; the choice stays on "Mill" all the same.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1, 0)).center());
  Settle();
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->GetCurSel(), 1);
  EXPECT_EQ(picker->GetEditCtrl()->text(), "Mill");
  // Continue below stores tool number 5 for key 7, the key of row 1; key 1 was never edited and
  // stays 0.
  EXPECT_EQ(CellText(1, 1), "Mill");

  ClickContinue();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 0}, {7, 5}}));
}

TEST_F(ToolsDialogTest, KeysMoveTheChoiceAndEscapeInTheDropDownRestoresIt) {
  map = {{4, 0}};
  Open();
  CInPlaceMultiCombo* picker = EditRow(0);
  // With no choice yet, Down lands on the first tool.
  QTest::keyClick(picker, Qt::Key_Down);
  EXPECT_EQ(picker->GetCurSel(), 0);
  EXPECT_EQ(CellText(0, 1), "Mill 3");
  QTest::keyClick(picker, Qt::Key_Up);  // stays on the first row
  EXPECT_EQ(picker->GetCurSel(), 0);
  QTest::keyClick(picker, Qt::Key_Down);
  QTest::keyClick(picker, Qt::Key_Down);
  QTest::keyClick(picker, Qt::Key_Down);  // stays on the last row
  EXPECT_EQ(picker->GetCurSel(), 2);
  EXPECT_EQ(picker->GetEditCtrl()->text(), "Engraver");

  QTest::keyClick(picker, Qt::Key_F4);
  Settle();
  ASSERT_TRUE(picker->IsDroppedDown());
  // Moving inside the open list already changes the choice; Escape below takes it back to 2, the
  // choice from before the list opened.
  QTest::keyClick(picker->GetListCtrl(), Qt::Key_Up);
  EXPECT_EQ(picker->GetCurSel(), 1);
  QTest::keyClick(picker->GetListCtrl(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->GetCurSel(), 2);

  // Alt+Down is a second way to open the list, after F4.
  QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
  Settle();
  ASSERT_TRUE(picker->IsDroppedDown());
  QTest::keyClick(picker->GetListCtrl(), Qt::Key_Up);
  QTest::keyClick(picker->GetListCtrl(), Qt::Key_Return);
  Settle();
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(CellText(0, 1), "Mill");

  QTest::keyClicks(picker, "Engr");  // typing is not taken
  EXPECT_EQ(picker->GetEditCtrl()->text(), "Mill");
  // Enter ends the cell's edit, not the dialog.
  QTest::keyClick(picker, Qt::Key_Return);
  Settle();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(CellText(0, 1), "Mill");
  ClickContinue();
  // Row 0 holds key 4, and "Mill" is tool 5.
  EXPECT_EQ(map.at(4), 5);
}

TEST_F(ToolsDialogTest, EscapeAndTheCloseRequestLeaveTheDialogOpen) {
  map = {{1, 0}};
  Open();
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  dialog->close();
  Settle();
  EXPECT_TRUE(dialog->isVisible());
  // Without the close hint the title bar offers no close button either.
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ToolsDialogTest, WithAnEmptyToolTableEveryKeyKeepsTool0) {
  map = {{1, 0}, {2, 0}};
  tools.clear();
  Open();
  CInPlaceMultiCombo* picker = EditRow(0);
  EXPECT_EQ(picker->GetListCtrl()->rowCount(), 0);
  QTest::keyClick(picker, Qt::Key_Down);
  // Down on an empty list leaves no selection, and Continue keeps the map's 0 for each key.
  EXPECT_EQ(picker->GetCurSel(), -1);
  ClickContinue();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 0}, {2, 0}}));
}

TEST_F(ToolsDialogTest, WithASingleToolEveryRowShowsItAndContinueAssignsIt) {
  map = {{1, 0}, {5, 0}};
  tools = {Tool(12, "Engraver")};
  Open();
  SaveScreenshot(dialog.get(), "tools-dialog-one-tool");
  EXPECT_EQ(CellText(0, 1), "Engraver");
  EXPECT_EQ(CellText(1, 1), "Engraver");
  // The preselected tool is also the picker's current choice, not only the cell's text.
  EXPECT_EQ(EditRow(1)->GetCurSel(), 0) << "the picker opens on it";
  ClickContinue();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 12}, {5, 12}}));
}

TEST_F(ToolsDialogTest, UnitChoicesAndTheCustomFactor) {
  map = {{1, 0}};
  Open();
  auto* factor = Find<QLineEdit>("eFactor");
  QTest::mouseClick(Find<QRadioButton>("rbImperial"), Qt::LeftButton);
  EXPECT_EQ(factor->text(), "25.4");
  EXPECT_FALSE(factor->isEnabled());

  QTest::mouseClick(Find<QRadioButton>("rbCustom"), Qt::LeftButton);
  EXPECT_TRUE(factor->isEnabled());
  factor->setText("abc");
  ClickContinue();
  // A factor that is not a number and one that is 0 each raise a warning and keep the dialog open.
  EXPECT_EQ(warnings, QStringList{"Please enter a number."});
  EXPECT_TRUE(dialog->isVisible());
  factor->setText("0");
  ClickContinue();
  EXPECT_EQ(warnings.last(), "Please enter a factor above 0.");
  EXPECT_TRUE(dialog->isVisible());

  factor->setText("10");
  ClickContinue();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->Unit().UnitIndex, UnitCustom);
  EXPECT_EQ(dialog->Unit().Factor, 10.0);
}

TEST_F(ToolsDialogTest, ProgramToolNumbersAreSlotsAndContinueComesFirst) {
  map = {{0, 0}, {5, 0}};
  // The preset arrives as the imperial unit with its factor, and the rows are tool slots rather
  // than colours.
  Open(TToolRowKind::ToolNumbers, {UnitImperial, 25.4});
  EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), "Slot number");
  EXPECT_TRUE(Find<QRadioButton>("rbImperial")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("eFactor")->text(), "25.4");
  EXPECT_EQ(dialog->focusWidget(), Find<QPushButton>("bContinue"));
  EXPECT_EQ(Find<QPushButton>("bContinue")->nextInFocusChain(), Find<QRadioButton>("rbMetric"));
}

TEST_F(ToolsDialogTest, ARowReachedByScrollingIsEditedOverItsOwnCell) {
  for (int key = 1; key <= 40; ++key) map[key] = 0;
  Open();
  // Rows are keys in ascending order, so row 35 is key 36, far enough down that EditRow has to
  // scroll.
  CInPlaceMultiCombo* picker = EditRow(35);
  const QRect cell = Grid()->visualItemRect(Grid()->item(35, 1));
  // The picker covers its own cell, one pixel shorter at the bottom.
  EXPECT_EQ(picker->geometry(), cell.adjusted(0, 0, 0, -1));
  EXPECT_TRUE(Grid()->viewport()->rect().contains(cell));
  QTest::keyClick(picker, Qt::Key_Down);
  ClickContinue();
  // One Down from no choice picks the first tool, number 3.
  EXPECT_EQ(map.at(36), 3);
}

TEST_F(ToolsDialogTest, TheEntryPointRunsTheDialogUntilContinue) {
  map = {{2, 9}};
  // Runs once the dialog's modal loop processes events, because RunToolsDialog does not return
  // until Continue; an ASSERT here only leaves the lambda.
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    QTest::keyClick(modal, Qt::Key_Escape);  // ignored
    ASSERT_TRUE(modal->isVisible());
    QTest::mouseClick(modal->findChild<QRadioButton*>("rbImperial"), Qt::LeftButton);
    QTest::mouseClick(modal->findChild<QPushButton*>("bContinue"), Qt::LeftButton);
  });
  const TUnitChoice unit = RunToolsDialog(map, tools, TToolRowKind::ColorNumbers);
  EXPECT_EQ(unit.UnitIndex, UnitImperial);
  EXPECT_EQ(unit.Factor, 25.4);
  // Key 2's tool 9 is not in the table, yet Continue leaves it as it was.
  EXPECT_EQ(map.at(2), 9);
}

TEST_F(ToolsDialogTest, APressOutsideTheOpenDropDownOnlyClosesIt) {
  map = {{1, 0}};
  Open();
  CInPlaceMultiCombo* picker = EditRow(0);
  // Through the window, as a real pointer arrives: the open drop-down sees presses outside it first.
  const auto click = [&](QWidget* widget) {
    // Clicking the window at the widget's place, not the widget, lets the open drop-down receive
    // the press first.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      dialog->mapFromGlobal(widget->mapToGlobal(widget->rect().center())));
    Settle();
  };
  auto* button = picker->findChild<QWidget*>("dropDownButton");
  click(button);
  ASSERT_TRUE(picker->IsDroppedDown());
  // SetCurSel stands in for moving the pointer over a row of the table.
  picker->SetCurSel(2);  // where the pointer went in the table
  click(button);
  EXPECT_FALSE(picker->IsDroppedDown()) << "the button closes the table without opening it again";
  EXPECT_EQ(CellText(0, 1), "Engraver");

  click(button);
  ASSERT_TRUE(picker->IsDroppedDown());
  picker->SetCurSel(0);
  // This press lands on Continue's place, yet only closes the table and keeps row 0.
  click(Find<QPushButton>("bContinue"));
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(CellText(0, 1), "Mill 3");
  EXPECT_TRUE(dialog->isVisible()) << "the press that closed the table did not press Continue";
}

TEST(MultiColumnComboBox, SelectionByIndexAndByText) {
  CMultiColumnComboBox combo(1);
  QTableWidget* list = combo.GetListCtrl();
  list->setColumnCount(2);
  list->setRowCount(3);
  const char* texts[][2] = {{"a", "Mill 3"}, {"b", "Mill"}, {"c", "Engraver"}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column) list->setItem(row, column, new QTableWidgetItem(texts[row][column]));
  QSignalSpy changes(&combo, &CMultiColumnComboBox::SelectionChanged);

  EXPECT_EQ(combo.SetVisibleRows(-8), 5);
  EXPECT_EQ(combo.SetVisibleRows(3), 8);
  EXPECT_EQ(combo.SetWidthFactor(-0.5), 0.0);
  EXPECT_EQ(combo.SetWidthFactor(0), 0.5);

  EXPECT_EQ(combo.GetCurSel(), -1);
  combo.SetCurSel(2);
  EXPECT_EQ(combo.GetCurSel(), 2);
  // Index 3 is one past the last of three rows.
  combo.SetCurSel(3);  // past the end: nothing changes
  EXPECT_EQ(combo.GetCurSel(), 2);
  // Notifying copies the chosen row's name into the edit and emits SelectionChanged once, with the
  // index.
  combo.NotifySelChange();
  EXPECT_EQ(combo.GetEditCtrl()->text(), "Engraver");
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toInt(), 2);

  // The match ignores case and takes the first row that begins with the text, here "Mill 3" before
  // "Mill".
  combo.SelectString("mill");
  EXPECT_EQ(combo.GetCurSel(), 0);
  combo.SelectString("x");
  EXPECT_EQ(combo.GetCurSel(), -1);
  // With no selection the edit is emptied and no signal is sent.
  combo.NotifySelChange();
  EXPECT_EQ(combo.GetEditCtrl()->text(), "");
  EXPECT_EQ(changes.count(), 1) << "no selection, no notice";

  // Typing into the plain combo selects by the typed beginning.
  combo.show();
  QTest::keyClicks(&combo, "eng");
  EXPECT_EQ(combo.GetCurSel(), 2);
}

TEST_F(ToolsDialogTest, Screenshots) {
  for (int key : {1, 2, 3, 5, 7, 30, 140, 256}) map[key] = 0;
  tools.clear();
  for (uint16_t number = 1; number <= 30; ++number)
    tools.push_back(Tool(number, number % 3 ? "End mill " + std::to_string(number) : "Engraver V" + std::to_string(number)));
  Open();
  SaveScreenshot(dialog.get(), "tools-dialog");
  CInPlaceMultiCombo* picker = EditRow(2);
  // The first Down picks row 0, the second row 1.
  QTest::keyClick(picker, Qt::Key_Down);
  QTest::keyClick(picker, Qt::Key_Down);
  // Opening another row's picker ends the edit of row 2, so the screenshot shows its choice as
  // cell text.
  EditRow(4);
  SaveScreenshot(dialog.get(), "tools-dialog-chosen");
  picker = EditRow(5);
  QTest::keyClick(picker, Qt::Key_F4);
  Settle();
  if (!qgetenv("STROVEX_SCREENSHOTS").isEmpty() && QGuiApplication::platformName() == "xcb") {
    // Waits for the open list to be drawn, then grabs the whole screen (window 0), only when a
    // screenshot folder is set and the platform is xcb.
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(qgetenv("STROVEX_SCREENSHOTS") + "/tools-dialog-dropdown.png");
  }
}

}  // namespace
}  // namespace strovex
