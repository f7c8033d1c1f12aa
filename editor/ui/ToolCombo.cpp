/*
 * Refills the combo box from the tool table: one item per record with the text "number - name" and
 * the tool number as its data; it then selects the first item.
 */
#include "editor/ui/ToolCombo.h"

#include <QComboBox>

#include "editor/io/ToolTable.h"
#include "plugins/common/ToolPickerCell.h"

namespace strovex {

void FillToolCombo(QComboBox& combo, const TToolTable& tools) {
  combo.clear();
  for (const ToolRecord& tool : tools.Records)
    combo.addItem(QString::number(tool.ToolNumber) + " - " + ToolNameText(tool), int{tool.ToolNumber});
  if (combo.count() > 0) combo.setCurrentIndex(0);
}

}  // namespace strovex
