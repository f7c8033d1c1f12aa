/*
 * Tests TPinChoices, the model behind the options window's pin and register boxes. Fill sets the
 * register numbers. SelectPin puts a pin in a box and takes it away from whatever box held it
 * before. Select picks a register box item. Pin, Text, Items and Register read a box. Marked flags
 * a box that needs attention. OkEnabled says whether the settings can be confirmed.
 */
#include "controller/PinChoices.h"

#include <gtest/gtest.h>

namespace strovex {
namespace {

struct TDefaultPins {
  TPinBox box;
  int pin;
};

// The default assignment, in the order in which the settings are loaded.
const TDefaultPins DefaultPins[] = {
    {TPinBox::StepX, 2},   {TPinBox::DirectionX, 3}, {TPinBox::EnableX, 4},  {TPinBox::StepY, 5},
    {TPinBox::DirectionY, 6}, {TPinBox::EnableY, 7}, {TPinBox::StepZ, 8},   {TPinBox::DirectionZ, 9},
    {TPinBox::EnableZ, 17}, {TPinBox::LimitX, 15},  {TPinBox::LimitY, 13}, {TPinBox::LimitZ, 12},
    {TPinBox::Aux1, 1},     {TPinBox::Aux2, 14},    {TPinBox::Aux3, 16},
};

// Fills the registers first and then the pins in load order. The order matters because a pin
// selected later is taken away from an earlier box that held it.
TPinChoices Loaded() {
  TPinChoices choices;
  choices.Fill(1, 1);
  for (const auto& p : DefaultPins) choices.SelectPin(p.box, p.pin);
  return choices;
}

// Each kind of box offers its own list, with the pins ordered by register. A step box also offers
// the limit pins 15, 13, 12, 10 and 11. An aux box offers none of them. A limit box lists them
// after pins 2 to 9. Step and limit lists start with " none ", while the register list starts with
// "none" without spaces.
TEST(PinChoices, ItemListsFollowTheRegistersPerKindOfSignal) {
  TPinChoices choices = Loaded();
  using V = std::vector<std::string>;
  EXPECT_EQ(choices.Items(TPinBox::StepZ), (V{" none ", "15", "13", "12", "10", "11", "2", "3", "4", "5", "6", "7",
                                              "8", "9", "1", "14", "16", "17"}));
  EXPECT_EQ(choices.Items(TPinBox::Aux2),
            (V{" none ", "2", "3", "4", "5", "6", "7", "8", "9", "1", "14", "16", "17"}));
  EXPECT_EQ(choices.Items(TPinBox::LimitY), (V{" none ", "2", "3", "4", "5", "6", "7", "8", "9", "15", "13", "12",
                                               "10", "11", "1", "14", "16", "17"}));
  EXPECT_EQ(choices.Items(TPinBox::RegXY), (V{"none", "Data", "Control"}));
}

TEST(PinChoices, DefaultsShowEveryPinAndAllowOk) {
  TPinChoices choices = Loaded();
  for (const auto& p : DefaultPins) {
    EXPECT_EQ(choices.Pin(p.box), p.pin);
    EXPECT_FALSE(choices.Marked(p.box));
  }
  EXPECT_EQ(choices.Text(TPinBox::RegXY), "Data");
  EXPECT_TRUE(choices.OkEnabled());
}

// Step Y takes pin 3 from Direction X. That box then shows " none " and is marked, and Ok is
// blocked until it gets a pin again.
TEST(PinChoices, PinChosenTwiceIsTakenFromItsFormerBox) {
  TPinChoices choices = Loaded();
  choices.SelectPin(TPinBox::StepY, 3);
  EXPECT_EQ(choices.Pin(TPinBox::StepY), 3);
  EXPECT_EQ(choices.Text(TPinBox::DirectionX), " none ");
  EXPECT_TRUE(choices.Marked(TPinBox::DirectionX));
  EXPECT_FALSE(choices.OkEnabled());
  choices.SelectPin(TPinBox::DirectionX, 5);  // pin 5 was freed by Step Y
  EXPECT_TRUE(choices.OkEnabled());

  // Across groups: an enable pin chosen for a limit switch leaves the enable box empty, Ok stays.
  choices.SelectPin(TPinBox::LimitX, 4);
  EXPECT_EQ(choices.Pin(TPinBox::EnableX), 0);
  EXPECT_TRUE(choices.OkEnabled());
}

// Empty limit, aux and enable boxes are marked, but none of them blocks Ok.
TEST(PinChoices, EmptyLimitEnableOrAuxBoxesKeepOkEnabled) {
  TPinChoices choices = Loaded();
  choices.SelectPin(TPinBox::LimitZ, 0);
  choices.SelectPin(TPinBox::Aux3, 0);
  choices.SelectPin(TPinBox::EnableZ, 0);
  EXPECT_TRUE(choices.Marked(TPinBox::LimitZ));
  EXPECT_EQ(choices.Pin(TPinBox::LimitZ), 0);
  EXPECT_TRUE(choices.OkEnabled());
}

// Pin 15 is not in an enable box's list, and pin 25 is in no list. Such a box shows " none ", and
// no other box loses a pin because of it.
TEST(PinChoices, PinsTheListDoesNotOfferShowNone) {
  TPinChoices choices = Loaded();
  choices.SelectPin(TPinBox::EnableX, 15);  // a status pin is no output
  choices.SelectPin(TPinBox::Aux1, 25);
  EXPECT_EQ(choices.Text(TPinBox::EnableX), " none ");
  EXPECT_EQ(choices.Pin(TPinBox::Aux1), 0);
  EXPECT_EQ(choices.Pin(TPinBox::LimitX), 15);  // not taken away by a pin that was not shown
}

// Two settings name pin 7. The one loaded later keeps it, and the step box left empty blocks Ok.
TEST(PinChoices, LaterLoadedSettingKeepsADuplicatedPin) {
  TPinChoices choices;
  choices.Fill(1, 1);
  choices.SelectPin(TPinBox::StepX, 7);
  choices.SelectPin(TPinBox::EnableY, 7);
  EXPECT_EQ(choices.Pin(TPinBox::StepX), 0);
  EXPECT_EQ(choices.Pin(TPinBox::EnableY), 7);
  EXPECT_FALSE(choices.OkEnabled());
}

// Register item 2 is Control. Changing the Z register empties the Z step and direction boxes,
// since their pins belong to the old register, and leaves the X group alone. Item 0, "none",
// blocks Ok even after both Z pins are chosen again.
TEST(PinChoices, RegisterChangeEmptiesItsGroupsStepAndDirection) {
  TPinChoices choices = Loaded();
  choices.Select(TPinBox::RegZ, 2);
  EXPECT_EQ(choices.Pin(TPinBox::StepZ), 0);
  EXPECT_EQ(choices.Pin(TPinBox::DirectionZ), 0);
  EXPECT_EQ(choices.Pin(TPinBox::StepX), 2);
  EXPECT_FALSE(choices.OkEnabled());
  choices.Select(TPinBox::RegZ, 0);
  choices.SelectPin(TPinBox::StepZ, 8);
  choices.SelectPin(TPinBox::DirectionZ, 9);
  EXPECT_TRUE(choices.Marked(TPinBox::RegZ));
  EXPECT_FALSE(choices.OkEnabled());  // a register box showing "none" blocks Ok too
  EXPECT_EQ(choices.Register(TPinBox::RegXY), 1);
}

// A register number with no list item leaves the box text empty, marks it and blocks Ok.
TEST(PinChoices, UnknownRegisterNumberShowsNothingAndBlocksOk) {
  TPinChoices choices;
  choices.Fill(7, 1);
  EXPECT_EQ(choices.Text(TPinBox::RegXY), "");
  EXPECT_TRUE(choices.Marked(TPinBox::RegXY));
  EXPECT_FALSE(choices.OkEnabled());
}

}  // namespace
}  // namespace strovex
