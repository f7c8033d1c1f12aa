/*
 * Builds the about dialog in code. Each title line gets a bold label four points larger than the
 * default, followed by a version label that starts with designVersion and an OK button that
 * accepts the dialog. It then reads the version block of programFile, or of the running executable
 * when programFile is empty. Only a non-empty file version replaces the label text, as "Version
 * <n>"; any exception thrown while reading leaves the label as it was.
 */
#include "foundation/TAboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

#include "foundation/IVersionInfo.h"

namespace strovex {

TAboutBox::TAboutBox(const QStringList& titleLines, const QString& designVersion, QWidget* parent, const QString& programFile)
    : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  for (const QString& line : titleLines) {
    auto* title = new QLabel(line, this);
    title->setObjectName("ProductName");
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    title->setFont(font);
    layout->addWidget(title);
  }
  auto* version = new QLabel(designVersion, this);
  version->setObjectName("lVersion");
  layout->addWidget(version);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The box opens even when the version cannot be read.
  try {
    const QString file = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    const TIVersionInfo info(file.toStdString());
    // A file without a version block has no version to show.
    if (const std::string fileVersion = info.GetFileVersion(); !fileVersion.empty())
      version->setText(QString("Version %1").arg(QString::fromStdString(fileVersion)));
  } catch (...) {
  }
}

}  // namespace strovex
