#pragma once
// A drop-down combo box whose drop-down is a table of several columns: a one-line edit with a drop-down
// button beside it, and the table that pops up under it (it may reach outside the dialog). The text of
// one column of the chosen row shows in the edit.
//
// Opening: the button, F4, Alt+Up or Alt+Down. In the open table the pointer or the arrow keys move the
// selection; a click on a row, Enter, F4, Alt+arrow or a click outside the table closes it and commits
// the selection; Escape closes it and restores the selection it had when it opened. With the table closed
// Up and Down move the selection by one row and commit it. Typing into the edit selects the first row whose
// text begins with what was typed.

#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>

class QFrame;
class QToolButton;

namespace strovex {

class CMultiColumnComboBox : public QWidget {
  Q_OBJECT

 public:
  explicit CMultiColumnComboBox(int displayColumn = 0, QWidget* parent = nullptr);

  // Rows of the table shown when dropped down (5 at first); returns the previous value, stores |rows|.
  int SetVisibleRows(int rows);
  // Extra table width as a fraction of the combo's width (0 at first); returns the previous value,
  // stores |factor|. The table is never narrower than its columns.
  double SetWidthFactor(double factor);
  // Selects a row of the table; -1 clears the selection; any other index outside the rows changes nothing.
  void SetCurSel(int row);
  // The selected row, or -1.
  int GetCurSel() const;
  bool IsDroppedDown() const;
  // Opens or closes the table; nothing while the combo itself is hidden or the table already is so.
  void ShowDropDown(bool show);
  QTableWidget* GetListCtrl() const { return FList; }
  QLineEdit* GetEditCtrl() const { return FEdit; }
  // The edit shows the selected row's text of the display column (empty without a selection); with a
  // selection, SelectionChanged is sent.
  void NotifySelChange();
  // Selects the first row whose display text begins with text, letter case ignored; none: no selection.
  void SelectString(const QString& text);
  // Places the table under the combo, on the screen.
  void RecalcLayout();

 signals:
  void SelectionChanged(int row);

 protected:
  // Whether typed characters reach the edit.
  virtual bool AcceptsTyping() const { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool HandleListKey(QKeyEvent* event);
  void ClosePopup(bool restore);
  void PopupHidden();

  int FVisibleRows = 5;
  double FWidthFactor = 0;
  int FDisplayColumn;
  QLineEdit* FEdit;
  QToolButton* FButton;
  QFrame* FPopup;
  QTableWidget* FList;
  int FSelectionAtDrop = -1;
  bool FRestoreOnHide = false;
};

// True for the keys that open or close the drop-down: F4, Alt+Up, Alt+Down.
bool IsDropDownKey(const QKeyEvent* event);

}  // namespace strovex
