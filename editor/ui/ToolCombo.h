#pragma once
// The tool table in a drop-down list: one item per tool in table order, "<number> - <name>", the tool
// number as the item's data; the first item is selected when there is one.

class QComboBox;

namespace strovex {

class TToolTable;

void FillToolCombo(QComboBox& combo, const TToolTable& tools);

}  // namespace strovex
