/*
 * Gives a dialog its object name and caption without the context-help button, and builds its
 * confirm and Cancel buttons in a box parented to the dialog, which is returned for the caller to
 * place.
 */
#include "editor/ui/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace strovex {

void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

QDialogButtonBox* AddDialogButtons(QDialog& dialog, const QString& confirmText, const char* confirmName,
                                   const char* cancelName, const std::function<void()>& onConfirm) {
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
  confirm->setObjectName(confirmName);
  confirm->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName(cancelName);
  // The confirm button runs only onConfirm and does not accept the dialog by itself; the dialog as
  // context ends the connection when it is destroyed.
  QObject::connect(confirm, &QPushButton::clicked, &dialog, onConfirm);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace strovex
