/*
 * Builds the about dialog: the product title in a larger bold font, then a version label and an OK
 * button that accepts. The version is filled in last, from the version block of the given program
 * file or, when none is given, of the running program. A failed read leaves the label empty and
 * the dialog still usable.
 */
#include "controller/ui/TAboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "controller/ui/TMainForm.h"
#include "foundation/IVersionInfo.h"

namespace strovex {

TAboutBox::TAboutBox(QWidget* parent, const QString& programFile) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(ProductTitle, this);
  title->setObjectName("ProductName");
  QFont font = title->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 4);
  title->setFont(font);
  layout->addWidget(title);
  // The product has no web address of its own to show.
  auto* version = new QLabel(this);
  version->setObjectName("Version");
  // Starts empty and gets text only once the version block has been read below.
  layout->addWidget(version);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The box opens even when the version cannot be read.
  try {
    // An empty programFile falls back to the running program's own path.
    const QString file = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    const TIVersionInfo info(file.toStdString());
    version->setText(QString("Version %1").arg(QString::fromStdString(info.GetFileVersion())));
  } catch (...) {
  }
}

}  // namespace strovex
