#pragma once
// What the optimisation dialog and the preview need of a document window. The document window
// implements it; tests use a stand-in.

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace strovex {

class THGPLReader;

class IPathToolsHost {
 public:
  virtual ~IPathToolsHost() = default;
  // The document window: owner of the dialogs, which are centred on the main window.
  virtual QWidget* HostWidget() = 0;
  // The window's reader, which holds its document and writes it.
  virtual THGPLReader& Reader() = 0;
  virtual QString Caption() const = 0;
  // The window's acGenerateKf action is checked (job-file lines, else HPGL).
  virtual bool IsJobDialect() const = 0;
  // Runs the window's checked dialect action again (acGenerateKf or acGenarateHPGL), which
  // refreshes its command list.
  virtual void RunDialectAction() = 0;
  // An icon of the window's command image list.
  virtual QIcon CommandIcon(int index) const = 0;
  // The background colour of the window's command-name label.
  virtual QColor CommandNameColor() const = 0;
  // The information box with an OK button.
  virtual void ShowInformation(const QString& text) = 0;
};

}  // namespace strovex
