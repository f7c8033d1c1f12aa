#pragma once
// What every window of the editor starts from: its name and caption without the help button, and the
// confirm and cancel buttons at its foot.

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace strovex {

void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption);

// The confirm button is the default one and runs onConfirm; "Cancel" rejects the window.
QDialogButtonBox* AddDialogButtons(QDialog& dialog, const QString& confirmText, const char* confirmName,
                                   const char* cancelName, const std::function<void()>& onConfirm);

}  // namespace strovex
