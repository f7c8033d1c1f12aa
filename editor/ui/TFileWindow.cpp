/*
 * Shows a modal Qt file dialog built anew on each Choose call, with the stored filters, suffix,
 * folder and last chosen filter. It keeps the folder and filter the operator left it with for the
 * next call.
 */
#include "editor/ui/TFileWindow.h"

#include <QDir>
#include <QFileInfo>

#include "editor/io/FileDialogFilter.h"

namespace strovex {

TFileWindow::TFileWindow(QString objectName, QString caption, QFileDialog::AcceptMode mode)
    : FObjectName(std::move(objectName)), FCaption(std::move(caption)), FMode(mode) {}

void TFileWindow::SetFilter(const std::string& filter) {
  // The bar-separated form becomes Qt's ';;'-separated list, split into one entry per filter with
  // empty entries dropped.
  FNameFilters = QString::fromStdString(QtFileDialogFilter(filter)).split(";;", Qt::SkipEmptyParts);
}

QString TFileWindow::Choose(QWidget* parent, const QString& proposedName) {
  QFileDialog dialog(parent, FCaption);
  dialog.setObjectName(FObjectName);
  dialog.setAcceptMode(FMode);
  dialog.setFileMode(FMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(FNameFilters);
  // A filter chosen earlier is preselected only if the current list still contains it.
  if (FNameFilters.contains(FChosenFilter)) dialog.selectNameFilter(FChosenFilter);
  dialog.setDefaultSuffix(FDefaultSuffix);
  if (!FFolder.isEmpty()) dialog.setDirectory(FFolder);
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  const QString file = chosen ? dialog.selectedFiles().front() : QString();
  // A cancelled dialog still keeps the folder browsed last, while a chosen file keeps that file's
  // own folder.
  FFolder = chosen ? QFileInfo(file).absolutePath() : dialog.directory().absolutePath();
  FChosenFilter = dialog.selectedNameFilter();
  return file;
}

}  // namespace strovex
