#pragma once
// The pin assignment being edited in the options window: one choice list per pin signal and the two
// register choices, with the rules that keep the assignment free of conflicts. A pin chosen for one
// signal is taken away from whichever signal held it before; the assignment may be confirmed only
// while every step, direction and register choice names something.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace strovex {

enum class TPinGroup { XYMove, ZMove, LimitEnable };

// The choices, pins in the order in which the settings are loaded, then the two register choices.
enum class TPinBox {
  StepX, DirectionX, EnableX, StepY, DirectionY, EnableY, StepZ, DirectionZ, EnableZ,
  LimitX, LimitY, LimitZ, Aux1, Aux2, Aux3, RegXY, RegZ,
};
constexpr int PinBoxCount = 17;
constexpr int PinSignalCount = 15;  // the boxes before RegXY

struct TPinBoxInfo {
  TPinBox box;
  const char* objectName;  // "cbStepX", ...
  const char* caption;     // "Step X", ...
  TPinGroup group;
};

// One row a box, in TPinBox order.
extern const std::array<TPinBoxInfo, PinBoxCount> PinBoxTable;

inline constexpr const char* NoPinItem = " none ";
inline const std::vector<std::string> RegisterItems = {"none", "Data", "Control"};

class TPinChoices {
 public:
  TPinChoices();

  // Fills the register boxes with their items and selects the given register numbers (which refills
  // the step and direction lists of their groups), then fills every other list. Every pin box then
  // shows " none ".
  void Fill(uint8_t regXY, uint8_t regZ);
  // Shows a pin in a pin box: the item with the pin's number, else " none "; then handles the change.
  void SelectPin(TPinBox box, int pin);
  // Selects an item of any box and handles the change (conflicts, refills).
  void Select(TPinBox box, int index);

  const std::vector<std::string>& Items(TPinBox box) const { return FItems[Index(box)]; }
  int Selected(TPinBox box) const { return FSelected[Index(box)]; }
  std::string Text(TPinBox box) const;
  // The pin a pin box shows; 0 for " none " and any other text.
  uint8_t Pin(TPinBox box) const;
  // The item number a register box shows.
  uint8_t Register(TPinBox box) const { return static_cast<uint8_t>(std::max(0, Selected(box))); }
  // A box that shows its first item is marked (painted teal in the window).
  bool Marked(TPinBox box) const { return Selected(box) <= 0; }
  // Confirming is allowed only while every box of the X/Y and Z move groups shows a real item.
  bool OkEnabled() const;

 private:
  static int Index(TPinBox box) { return static_cast<int>(box); }
  void Changed(TPinBox box);
  void Refill(TPinBox box);

  std::array<std::vector<std::string>, PinBoxCount> FItems;
  std::array<int, PinBoxCount> FSelected{};
};

}  // namespace strovex
