#include "plugins/common/ToolsDialog.h"

#include <QApplication>
#include <QThread>
#include <stdexcept>

#include "foundation/OverrideCursor.h"
#include "plugins/common/CToolsDialog.h"

namespace strovex {

TUnitChoice RunToolsDialog(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TToolRowKind rows,
                           TUnitChoice preset) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::runtime_error("The Tools dialog needs the editor's application object.");
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    throw std::runtime_error("The Tools dialog must run on the editor's main thread.");
  // The editor shows its busy cursor while it imports; the operator gets the arrow for the dialog.
  TOverrideCursor arrow(Qt::ArrowCursor);
  CToolsDialog dialog(map, tools, rows, preset, QApplication::activeWindow());
  dialog.exec();
  return dialog.Unit();
}

}  // namespace strovex
