/*
 * Shows the "Missing Tools" window: a red title, an explanation, and a wrapping list of missing
 * items laid out three to a row. A button opens the tools setup window on top of it. The grid cell
 * width follows the list's viewport, so both SetItems and every viewport resize recompute it.
 */
#include "editor/ui/TfNotExistForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/ui/DialogButtons.h"
#include "editor/ui/TfToolsOptions.h"

namespace strovex {

TfNotExistForm::TfNotExistForm(TfToolsOptions& tools, QWidget* parent) : QDialog(parent), FTools(tools) {
  SetUpDialog(*this, "fNotExistForm", "Missing Tools");

  auto* title = new QLabel("The file is displayed incorrectly!", this);
  title->setObjectName("lTitle");
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title->setFont(bold);
  title->setStyleSheet("color: red");
  auto* text = new QLabel(
      "The following  Tools are present in the opened file, but they are not setup in Tools setup window. Please add them.",
      this);
  text->setWordWrap(true);

  lb1 = new QListWidget(this);
  lb1->setObjectName("lb1");
  lb1->setFlow(QListView::LeftToRight);
  lb1->setWrapping(true);
  lb1->setResizeMode(QListView::Adjust);
  // The filter is placed on the viewport because its Resize events carry the width the items can
  // actually use.
  lb1->viewport()->installEventFilter(this);

  auto* open = new QPushButton("Open Tools Settings", this);
  open->setObjectName("BOpenTO");
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("bClose");
  close->setDefault(true);
  // Opens the tools window modally over this one. Its result is ignored and this list is not
  // refreshed afterwards.
  connect(open, &QPushButton::clicked, this, [this] { FTools.exec(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addWidget(lb1, 1);
  layout->addLayout(buttons);
  resize(420, 300);
}

void TfNotExistForm::SetItems(const std::vector<std::string>& items) {
  lb1->clear();
  for (const std::string& item : items) lb1->addItem(QString::fromStdString(item));
  // The grid is sized after the items are added, so the first layout already uses three columns.
  UpdateColumns();
}

// Three columns of numbers, as many rows as they need.
void TfNotExistForm::UpdateColumns() {
  // For example, a 304-pixel viewport gives cells (304 - 4) / 3 = 100 pixels wide. The width never
  // drops below 1 on a tiny viewport, and the row height is the font height plus 4.
  lb1->setGridSize(QSize(std::max(1, (lb1->viewport()->width() - 4) / 3), lb1->fontMetrics().height() + 4));
}

bool TfNotExistForm::eventFilter(QObject* watched, QEvent* event) {
  // The base class's answer is returned, so the viewport still handles its own resize.
  if (watched == lb1->viewport() && event->type() == QEvent::Resize) UpdateColumns();
  return QDialog::eventFilter(watched, event);
}

}  // namespace strovex
