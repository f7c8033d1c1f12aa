#pragma once
// The about box: the product's title and the version of the program file.

#include <QDialog>

namespace strovex {

class TAboutBox : public QDialog {
 public:
  // programFile: whose version block to show; empty: the running program.
  explicit TAboutBox(QWidget* parent = nullptr, const QString& programFile = QString());
};

}  // namespace strovex
