#include "plugins/common/CMultiColumnComboBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

namespace strovex {

bool IsDropDownKey(const QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  return event->key() == Qt::Key_F4 || (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down));
}

CMultiColumnComboBox::CMultiColumnComboBox(int displayColumn, QWidget* parent)
    : QWidget(parent), FDisplayColumn(displayColumn) {
  setFocusPolicy(Qt::StrongFocus);

  // The combo keeps the keyboard focus and hands the edit what it should see, so that whoever watches
  // the combo (an item view's editor handling above all) sees every key and focus change.
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("edit");
  FEdit->setFocusProxy(this);
  FButton = new QToolButton(this);
  FButton->setObjectName("dropDownButton");
  FButton->setArrowType(Qt::DownArrow);
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->setFixedWidth(18);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FEdit);
  layout->addWidget(FButton);

  // A pop-up window of its own, child of the combo: it can reach outside the dialog, and focus inside it
  // still counts as focus inside the combo.
  FPopup = new QFrame(this, Qt::Popup);
  FPopup->setObjectName("dropDown");
  FPopup->setFrameStyle(QFrame::Box | QFrame::Plain);
  FList = new QTableWidget(FPopup);
  FList->setObjectName("list");
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setShowGrid(true);
  FList->setMouseTracking(true);
  FList->verticalHeader()->hide();
  FList->horizontalHeader()->setHighlightSections(false);
  FList->setFrameStyle(QFrame::NoFrame);
  auto* popupLayout = new QVBoxLayout(FPopup);
  popupLayout->setContentsMargins(1, 1, 1, 1);
  popupLayout->addWidget(FList);
  // A press outside the open table only closes it: it neither reopens it on the combo's own button nor
  // presses a button of the dialog, so the operator sees the choice before anything else happens.
  FPopup->setAttribute(Qt::WA_NoMouseReplay);
  FPopup->installEventFilter(this);
  FList->installEventFilter(this);

  connect(FButton, &QToolButton::pressed, this, [this] {
    setFocus(Qt::MouseFocusReason);
    ShowDropDown(!IsDroppedDown());
  });
  connect(FList, &QTableWidget::entered, this, [this](const QModelIndex& index) {
    if (IsDroppedDown() && index.isValid() && index.row() != GetCurSel()) SetCurSel(index.row());
  });
  connect(FList, &QTableWidget::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) ClosePopup(false);
  });
  connect(FEdit, &QLineEdit::textEdited, this, &CMultiColumnComboBox::SelectString);
}

int CMultiColumnComboBox::SetVisibleRows(int rows) {
  const int previous = FVisibleRows;
  FVisibleRows = std::abs(rows);
  return previous;
}

double CMultiColumnComboBox::SetWidthFactor(double factor) {
  const double previous = FWidthFactor;
  FWidthFactor = std::fabs(factor);
  return previous;
}

void CMultiColumnComboBox::SetCurSel(int row) {
  if (row == -1) {
    FList->clearSelection();
    FList->setCurrentIndex(QModelIndex());
  } else if (row >= 0 && row < FList->rowCount()) {
    FList->selectRow(row);
    FList->scrollToItem(FList->item(row, 0));
  }
}

int CMultiColumnComboBox::GetCurSel() const {
  const QModelIndexList rows = FList->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

bool CMultiColumnComboBox::IsDroppedDown() const { return FPopup->isVisible(); }

void CMultiColumnComboBox::ShowDropDown(bool show) {
  if (!isVisible() || IsDroppedDown() == show) return;
  if (!show) {
    ClosePopup(false);
    return;
  }
  RecalcLayout();
  FSelectionAtDrop = GetCurSel();
  FRestoreOnHide = false;
  FPopup->show();
  FList->setFocus(Qt::PopupFocusReason);
  if (FSelectionAtDrop >= 0) FList->scrollToItem(FList->item(FSelectionAtDrop, 0));
}

void CMultiColumnComboBox::NotifySelChange() {
  const int row = GetCurSel();
  const QTableWidgetItem* item = row >= 0 ? FList->item(row, FDisplayColumn) : nullptr;
  // Set without the edit's change notice: the choice is kept by row, never looked up again by its text.
  FEdit->setText(item ? item->text() : QString());
  if (row >= 0) emit SelectionChanged(row);
}

void CMultiColumnComboBox::SelectString(const QString& text) {
  if (!text.isEmpty())
    for (int row = 0; row < FList->rowCount(); ++row) {
      const QTableWidgetItem* item = FList->item(row, FDisplayColumn);
      if (item && item->text().startsWith(text, Qt::CaseInsensitive)) {
        SetCurSel(row);
        return;
      }
    }
  SetCurSel(-1);
}

void CMultiColumnComboBox::RecalcLayout() {
  const int inner = width() - 2;
  int columns = 0;
  for (int column = 0; column < FList->columnCount(); ++column) columns += FList->columnWidth(column);
  const QMargins frame = FPopup->contentsMargins() + FPopup->layout()->contentsMargins();
  const int scrollBar = FList->verticalScrollBar()->sizeHint().width();
  const int popupWidth = std::max(inner + static_cast<int>(inner * FWidthFactor),
                                  columns + scrollBar + frame.left() + frame.right());
  const int rowHeight = FList->verticalHeader()->defaultSectionSize();
  const int popupHeight = FList->horizontalHeader()->sizeHint().height() + FVisibleRows * rowHeight +
                          frame.top() + frame.bottom();
  QPoint place = mapToGlobal(QPoint(1, height()));
  // Kept on the screen: above the combo when there is no room below it.
  if (const QScreen* where = screen()) {
    const QRect area = where->availableGeometry();
    if (place.y() + popupHeight > area.bottom() && mapToGlobal(QPoint(0, 0)).y() - popupHeight >= area.top())
      place.setY(mapToGlobal(QPoint(0, 0)).y() - popupHeight);
    place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - popupWidth)));
  }
  FPopup->setGeometry(QRect(place, QSize(popupWidth, popupHeight)));
}

void CMultiColumnComboBox::ClosePopup(bool restore) {
  FRestoreOnHide = restore;
  FPopup->hide();
}

void CMultiColumnComboBox::PopupHidden() {
  if (FRestoreOnHide) SetCurSel(FSelectionAtDrop);
  FRestoreOnHide = false;
  NotifySelChange();
  if (isVisible()) setFocus(Qt::PopupFocusReason);
}

bool CMultiColumnComboBox::HandleListKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ClosePopup(false);
      return true;
    case Qt::Key_Escape:
      ClosePopup(true);
      return true;
    default:
      if (IsDropDownKey(event)) {
        ClosePopup(false);
        return true;
      }
      return false;
  }
}

bool CMultiColumnComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPopup) {
    if (event->type() == QEvent::Hide) {
      PopupHidden();
    } else if (event->type() == QEvent::KeyPress) {
      return HandleListKey(static_cast<QKeyEvent*>(event));
    }
  } else if (watched == FList && event->type() == QEvent::KeyPress) {
    return HandleListKey(static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

void CMultiColumnComboBox::keyPressEvent(QKeyEvent* event) {
  if (IsDropDownKey(event)) {
    ShowDropDown(!IsDroppedDown());
    return;
  }
  if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    const int current = GetCurSel();
    const int next = event->key() == Qt::Key_Up ? current - 1 : current + 1;
    // The selection stays on the first row at Up and on the last at Down.
    if (next >= 0 && next < FList->rowCount() && next != current) {
      SetCurSel(next);
      NotifySelChange();
    }
    return;
  }
  const bool typing = !event->text().isEmpty() && event->text().front().isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typing && !AcceptsTyping()) return;  // swallowed: neither the edit nor anything around sees it
  // Straight to the edit's handler: through the event system an ignored key would come back to the combo.
  FEdit->event(event);
  if (!event->isAccepted()) QWidget::keyPressEvent(event);
}

void CMultiColumnComboBox::focusInEvent(QFocusEvent* event) {
  FEdit->event(event);
  QWidget::focusInEvent(event);
}

void CMultiColumnComboBox::focusOutEvent(QFocusEvent* event) {
  FEdit->event(event);
  QWidget::focusOutEvent(event);
}

void CMultiColumnComboBox::hideEvent(QHideEvent* event) {
  if (IsDroppedDown()) ClosePopup(false);
  QWidget::hideEvent(event);
}

}  // namespace strovex
