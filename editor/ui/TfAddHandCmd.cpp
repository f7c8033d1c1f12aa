/*
 * Builds the "Add Manual command" window: a list of the offered hand commands, a bold label naming
 * the current one, and a one-character parameter field. Moving to a row or double-clicking it
 * stores that row's command id and name. The space bar in the list toggles the parameter through
 * the event filter. AskHandCommand runs the window modally and, only when it was accepted, returns
 * the stored id together with the parameter read from the field at that moment.
 */
#include "editor/ui/TfAddHandCmd.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "editor/ui/DialogButtons.h"
#include "editor/ui/TEditKeyFilter.h"
#include "jobs/JobCommandTable.h"

namespace strovex {

TfAddHandCmd::TfAddHandCmd(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "fAddHandCmd", "Add Manual command");

  auto* explanation = new QLabel(
      "Select the command to add to the above current vertex. Use the Space-bar key to toggle the command "
      "parameter. Use Enter to choose command, ESC  to Cancel and Close window.",
      this);
  explanation->setWordWrap(true);
  lbHandCmdList = new QListWidget(this);
  lbHandCmdList->setObjectName("lbHandCmdList");
  lbHandCmdList->setToolTip("Hand command list (Use SPACEBAR)");
  // The filter sits on the list itself, so the space bar is caught before the list's own key
  // handling sees it.
  lbHandCmdList->installEventFilter(this);
  // Both signals go to SelectCommand, which reads the current item rather than the signal's
  // argument. A double-click on the current row just sets the same choice again.
  connect(lbHandCmdList, &QListWidget::currentRowChanged, this, &TfAddHandCmd::SelectCommand);
  connect(lbHandCmdList, &QListWidget::itemDoubleClicked, this, &TfAddHandCmd::SelectCommand);

  lCmdName = new QLabel(this);
  lCmdName->setObjectName("lCmdName");
  QFont bold = lCmdName->font();
  bold.setBold(true);
  lCmdName->setFont(bold);
  // The field starts at 1 and holds at most one character.
  MaskEdit = new QLineEdit("1", this);
  MaskEdit->setObjectName("MaskEdit");
  MaskEdit->setToolTip("Paraeters");
  MaskEdit->setMaxLength(1);
  MaskEdit->setMaximumWidth(MaskEdit->fontMetrics().horizontalAdvance("00") + 16);
  new TEditKeyFilter(MaskEdit, TEditKeys::ZeroOne);

  QDialogButtonBox* buttons = AddDialogButtons(*this, "Add", "bAdd", "bCancel", [this] { accept(); });

  auto* command = new QHBoxLayout;
  command->addWidget(lCmdName);
  command->addWidget(MaskEdit);
  command->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addWidget(lbHandCmdList);
  layout->addLayout(command);
  layout->addWidget(buttons);
  resize(340, 320);

  // This runs last because SelectCommand writes to lCmdName, which has to exist by then.
  FillCommands();
}

// Each item carries its command id in Qt::UserRole, so the choice never depends on the displayed
// name. SelectCommand is called once more after the first row is made current, so the label and
// FCommandId match that row whether or not the row-change signal fired.
void TfAddHandCmd::FillCommands() {
  lbHandCmdList->clear();
  for (uint8_t id : OfferedHandCommands) {
    auto* item = new QListWidgetItem(QString::fromUtf8(GetCommandById(id).Name.data(), GetCommandById(id).Name.size()));
    item->setData(Qt::UserRole, id);
    lbHandCmdList->addItem(item);
  }
  lbHandCmdList->setCurrentRow(0);
  SelectCommand();
}

void TfAddHandCmd::SelectCommand() {
  QListWidgetItem* item = lbHandCmdList->currentItem();
  // With an empty list there is no current item, so FCommandId keeps its earlier value (0 at the
  // start) and the label stays as it was.
  if (!item) return;
  FCommandId = static_cast<uint8_t>(item->data(Qt::UserRole).toUInt());
  lCmdName->setText(item->text());
}

// The space bar in the list toggles the parameter between 0 and 1.
bool TfAddHandCmd::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the space key, so the list does not also act on it.
  if (watched == lbHandCmdList && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    MaskEdit->setText(QString::fromStdString(ToggledHandParameter(MaskEdit->text().toStdString())));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

THandCommandChoice TfAddHandCmd::Choice() const { return {FCommandId, HandParameterValue(MaskEdit->text().toStdString())}; }

std::optional<THandCommandChoice> AskHandCommand(QWidget* owner) {
  TfAddHandCmd dialog(owner);
  // The dialog lives on the stack, so Choice is read after exec while its widgets still exist.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace strovex
