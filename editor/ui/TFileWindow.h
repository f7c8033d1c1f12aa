#pragma once
// The editor's Open and Save windows. Each use makes a new file window and destroys it once it is closed:
// a file window kept hidden between uses goes on watching the folder it listed and reads it again on
// every change there, while the editor is idle. Between uses only what the operator expects to find
// again is kept: the folder the window was last in and the filter chosen last.

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <string>

namespace strovex {

class TFileWindow {
 public:
  // objectName names the window for tests; caption is its title.
  TFileWindow(QString objectName, QString caption, QFileDialog::AcceptMode mode);

  // The filter in the plug-ins' form ("description|patterns|..."). The entry chosen last stays chosen
  // while the filter still has it.
  void SetFilter(const std::string& filter);
  QStringList NameFilters() const { return FNameFilters; }
  // The extension a typed name without one gets (Save).
  void SetDefaultSuffix(const QString& suffix) { FDefaultSuffix = suffix; }
  // The folder the next use starts in; empty: Qt's choice (the last folder of any file window).
  void SetFolder(const QString& folder) { FFolder = folder; }
  const QString& Folder() const { return FFolder; }

  // Shows the window modally over parent, with proposedName in its name field, and returns the file
  // chosen, or an empty text when the operator cancelled.
  QString Choose(QWidget* parent, const QString& proposedName = {});

 private:
  QString FObjectName;
  QString FCaption;
  QFileDialog::AcceptMode FMode;
  QStringList FNameFilters;
  QString FChosenFilter;
  QString FDefaultSuffix;
  QString FFolder;
};

}  // namespace strovex
