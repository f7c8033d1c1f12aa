#pragma once
// The "Missing Tools" window: the tools a drawing uses that the tool table lacks.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace strovex {

class TfToolsOptions;

class TfNotExistForm : public QDialog {
 public:
  TfNotExistForm(TfToolsOptions& tools, QWidget* parent = nullptr);

  void SetItems(const std::vector<std::string>& items);
  QListWidget* List() const { return lb1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateColumns();

  TfToolsOptions& FTools;
  QListWidget* lb1 = nullptr;
};

}  // namespace strovex
