#pragma once
// The programs' about box: the product's title lines and the version of the program file, read back from
// its version block.

#include <QDialog>
#include <QStringList>

namespace strovex {

class TAboutBox : public QDialog {
 public:
  // titleLines: the product's title, one label each; designVersion: the version label's text when the
  // version cannot be read; programFile: whose version block to show (empty: the running program).
  explicit TAboutBox(const QStringList& titleLines, const QString& designVersion = QString(), QWidget* parent = nullptr,
                     const QString& programFile = QString());
};

}  // namespace strovex
