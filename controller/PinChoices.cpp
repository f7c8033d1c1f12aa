/*
 * Keeps the item list and selected index of each pin and register box, and applies the conflict
 * rules whenever a selection changes. Select records the index and calls Changed. A register
 * change rebuilds the step and direction lists of its group, and a pin change clears any other pin
 * box showing the same text. Fill and SelectPin form the loading path; Pin, Register and OkEnabled
 * read the result back.
 */
#include "controller/PinChoices.h"

#include <algorithm>
#include <charconv>

namespace strovex {

// Rows follow TPinBox order, so PinBoxTable[i].box is the box with index i.
const std::array<TPinBoxInfo, PinBoxCount> PinBoxTable = {{
    {TPinBox::StepX, "cbStepX", "Step X", TPinGroup::XYMove},
    {TPinBox::DirectionX, "cbDirectionX", "Direction X ", TPinGroup::XYMove},
    {TPinBox::EnableX, "cbEnableX", "Enable X", TPinGroup::LimitEnable},
    {TPinBox::StepY, "cbStepY", "Step Y", TPinGroup::XYMove},
    {TPinBox::DirectionY, "cbDirectionY", "Direction Y", TPinGroup::XYMove},
    {TPinBox::EnableY, "cbEnableY", "Enable Y", TPinGroup::LimitEnable},
    {TPinBox::StepZ, "cbStepZ", "Step Z", TPinGroup::ZMove},
    {TPinBox::DirectionZ, "cbDirectionZ", "Direction Z", TPinGroup::ZMove},
    {TPinBox::EnableZ, "cbEnableZ", "Enable Z", TPinGroup::LimitEnable},
    {TPinBox::LimitX, "cbLimitX", "Limit X", TPinGroup::LimitEnable},
    {TPinBox::LimitY, "cbLimitY", "Limit Y", TPinGroup::LimitEnable},
    {TPinBox::LimitZ, "cbLimitZ", "Limit Z", TPinGroup::LimitEnable},
    {TPinBox::Aux1, "cbAux1", "Aux1", TPinGroup::LimitEnable},
    {TPinBox::Aux2, "cbAux2", "Aux2", TPinGroup::LimitEnable},
    {TPinBox::Aux3, "cbAux3", "Aux3", TPinGroup::LimitEnable},
    {TPinBox::RegXY, "cbRegXY", "Register", TPinGroup::XYMove},
    {TPinBox::RegZ, "cbRegZ", "Register", TPinGroup::ZMove},
}};

namespace {

// The pin lists after " none ": status, data and control register pins, ordered per kind of signal.
const std::vector<int> StepDirectionPins = {15, 13, 12, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9, 1, 14, 16, 17};
const std::vector<int> EnableAuxPins = {2, 3, 4, 5, 6, 7, 8, 9, 1, 14, 16, 17};
const std::vector<int> LimitPins = {2, 3, 4, 5, 6, 7, 8, 9, 15, 13, 12, 10, 11, 1, 14, 16, 17};

// Item 0 is always NoPinItem, so index 0 means no pin in every pin list.
std::vector<std::string> PinItems(const std::vector<int>& pins) {
  std::vector<std::string> items = {NoPinItem};
  for (int pin : pins) items.push_back(std::to_string(pin));
  return items;
}

bool IsRegister(TPinBox box) { return box == TPinBox::RegXY || box == TPinBox::RegZ; }

bool IsStepOrDirection(TPinBox box) {
  switch (box) {
    case TPinBox::StepX: case TPinBox::DirectionX: case TPinBox::StepY:
    case TPinBox::DirectionY: case TPinBox::StepZ: case TPinBox::DirectionZ:
      return true;
    default:
      return false;
  }
}

const std::vector<int>& PinsOf(TPinBox box) {
  if (IsStepOrDirection(box)) return StepDirectionPins;
  switch (box) {
    case TPinBox::LimitX: case TPinBox::LimitY: case TPinBox::LimitZ:
      return LimitPins;
    default:
      return EnableAuxPins;
  }
}

}  // namespace

// -1 marks a box with no selection; Text then gives the empty text and Marked is true.
TPinChoices::TPinChoices() { FSelected.fill(-1); }

void TPinChoices::Refill(TPinBox box) {
  // Refilling resets the selection to item 0, dropping whatever pin the box showed.
  FItems[Index(box)] = IsRegister(box) ? RegisterItems : PinItems(PinsOf(box));
  FSelected[Index(box)] = 0;
}

void TPinChoices::Fill(uint8_t regXY, uint8_t regZ) {
  Refill(TPinBox::RegXY);
  Refill(TPinBox::RegZ);
  // A register number with no item selects -1 rather than an index past the list.
  Select(TPinBox::RegXY, regXY < RegisterItems.size() ? regXY : -1);
  Select(TPinBox::RegZ, regZ < RegisterItems.size() ? regZ : -1);
  // The two Select calls above already refilled the step and direction lists through Changed, so
  // only the remaining boxes are filled here.
  for (const TPinBoxInfo& info : PinBoxTable)
    if (!IsRegister(info.box) && !IsStepOrDirection(info.box)) Refill(info.box);
}

void TPinChoices::SelectPin(TPinBox box, int pin) {
  const auto& items = Items(box);
  // The search starts after item 0, so only a numbered item can match; pin 0 or an unlisted pin
  // gives " none ".
  const auto found = std::find(items.begin() + 1, items.end(), std::to_string(pin));
  Select(box, found == items.end() ? 0 : static_cast<int>(found - items.begin()));
}

void TPinChoices::Select(TPinBox box, int index) {
  // An index past the list becomes -1; a negative index is kept as given.
  if (index >= static_cast<int>(Items(box).size())) index = -1;
  FSelected[Index(box)] = index;
  Changed(box);
}

void TPinChoices::Changed(TPinBox box) {
  if (box == TPinBox::RegXY) {
    for (TPinBox b : {TPinBox::StepX, TPinBox::DirectionX, TPinBox::StepY, TPinBox::DirectionY}) Refill(b);
    return;
  }
  if (box == TPinBox::RegZ) {
    for (TPinBox b : {TPinBox::StepZ, TPinBox::DirectionZ}) Refill(b);
    return;
  }
  // Choosing item 0 or nothing takes no pin away from other boxes.
  if (Marked(box)) return;
  const std::string text = Text(box);
  for (const TPinBoxInfo& other : PinBoxTable) {
    if (other.box == box || IsRegister(other.box) || Marked(other.box)) continue;
    // Select re-enters Changed for the cleared box, which returns at once because that box is now
    // marked.
    if (Text(other.box) == text) Select(other.box, 0);
  }
}

std::string TPinChoices::Text(TPinBox box) const {
  const int index = Selected(box);
  return index < 0 ? std::string() : Items(box)[static_cast<std::size_t>(index)];
}

uint8_t TPinChoices::Pin(TPinBox box) const {
  const std::string text = Text(box);
  int pin = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pin);
  // " none " fails from_chars, so it gives 0, as does the empty text of a box with no selection.
  if (ec != std::errc() || end != text.data() + text.size() || pin < 0 || pin > 255) return 0;
  return static_cast<uint8_t>(pin);
}

bool TPinChoices::OkEnabled() const {
  for (const TPinBoxInfo& info : PinBoxTable)
    if (info.group != TPinGroup::LimitEnable && Selected(info.box) <= 0) return false;
  return true;
}

}  // namespace strovex
