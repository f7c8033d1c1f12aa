/*
 * Tests the tool-change jog on the sender fixture with drives enabled and positions marked at
 * construction. Buttons move one axis either by single motor steps or by one millimetre's worth of
 * steps; each move adds to the jog's totals and to the machine positions. A stopped sender makes
 * moves fail with a beep. Millimetre buttons refuse a scale below one step per millimetre. The
 * tests also cover the key table that maps keys to buttons, and how jog speeds become the sender's
 * step delays.
 */
#include "controller/TChangeToolJog.h"

#include <climits>
#include <optional>
#include <stdexcept>

#include "controller/tests/SenderFixture.h"

namespace strovex {
namespace {

class TChangeToolJogTest : public SenderFixture {
 protected:
  TChangeToolJogTest() {
    EnableDrives();
    Mark();
  }
  // Maps the key through the table with Shift and Alt up, expects a button rather than the
  // continue action, and presses it.
  bool PressKey(TChangeToolJog& jog, TJogKey key, bool ctrl) {
    const auto action = JogKeyAction(key, ctrl, false, false);
    EXPECT_TRUE(action.has_value());
    EXPECT_FALSE(action->continueJob);
    return jog.Press(action->button);
  }
  int beeps = 0;
};

TEST_F(TChangeToolJogTest, StepsAndMillimetresAddUpOnTheMachine) {
  TChangeToolJog jog(*sender, Config(), [this] { ++beeps; });
  for (int i = 0; i < 3; ++i) PressKey(jog, TJogKey::Right, true);
  PressKey(jog, TJogKey::Left, false);
  // -1597 is three one-step presses plus one millimetre move of -1600 steps; TotalsText lists Z
  // first, then X and Y, padded.
  EXPECT_EQ(jog.TotalX, -1597);
  EXPECT_EQ(jog.TotalY, 0);
  EXPECT_EQ(jog.TotalZ, 0);
  EXPECT_EQ(jog.TotalsText(), "Z0       X-1597 Y0    ");
  EXPECT_EQ(Positions()[0] - startPositions[0], -1597);
  EXPECT_EQ(beeps, 0);
}

TEST_F(TChangeToolJogTest, EveryButtonMovesItsAxisByItsAmount) {
  Config().HardWarePointsPerMmXY = 40;
  Config().HardWarePointsPerMmZ = 30;
  const struct {
    TJogButton button;
    std::array<int64_t, 3> move;
  } cases[] = {
      {TJogButton::sbXYRight, {40, 0, 0}}, {TJogButton::sbXYLeft, {-40, 0, 0}}, {TJogButton::sbXYUp, {0, 40, 0}},
      {TJogButton::sbXYDown, {0, -40, 0}}, {TJogButton::sbXPlus, {1, 0, 0}},    {TJogButton::sbXMinus, {-1, 0, 0}},
      {TJogButton::sbYPlus, {0, 1, 0}},    {TJogButton::sbYMinus, {0, -1, 0}},  {TJogButton::sbZDown, {0, 0, 30}},
      {TJogButton::sbZUp, {0, 0, -30}},    {TJogButton::sbPlus, {0, 0, 1}},     {TJogButton::sbMinus, {0, 0, -1}},
  };
  // Start away from the home ends so that no limit switch is on.
  TChangeToolJog jog(*sender, Config(), [this] { ++beeps; });
  // The starting moves also add to the totals, so each case compares totals before and after its
  // own press.
  jog.MoveXY(100, 100);
  jog.MoveZ(100);
  for (const auto& c : cases) {
    // The table is indexed by the button's enum value to name the failing case.
    SCOPED_TRACE(JogButtonTable[static_cast<size_t>(c.button)].objectName);
    const auto before = Positions();
    const int64_t x = jog.TotalX, y = jog.TotalY, z = jog.TotalZ;
    EXPECT_TRUE(jog.Press(c.button));
    for (size_t axis = 0; axis < 3; ++axis) EXPECT_EQ(Positions()[axis] - before[axis], c.move[axis]);
    EXPECT_EQ(jog.TotalX - x, c.move[0]);
    EXPECT_EQ(jog.TotalY - y, c.move[1]);
    EXPECT_EQ(jog.TotalZ - z, c.move[2]);
  }
  EXPECT_EQ(beeps, 0);
}

TEST_F(TChangeToolJogTest, StoppedMoveBeepsAndLeavesTheTotals) {
  TChangeToolJog jog(*sender, Config(), [this] { ++beeps; });
  // With the sender stopped, each move returns false and beeps once, and the totals do not change.
  sender->Stopped = true;
  EXPECT_FALSE(jog.MoveXY(5, 0));
  EXPECT_FALSE(jog.MoveZ(5));
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(jog.TotalX, 0);
  EXPECT_EQ(jog.TotalZ, 0);
}

TEST_F(TChangeToolJogTest, MillimetreJogsRefuseStepsPerMillimetreBelowOne) {
  TChangeToolJog jog(*sender, Config(), [this] { ++beeps; });
  // Zero, negative and the most negative scale are each refused with invalid_argument before any
  // axis moves, and the totals stay at zero.
  for (const int32_t steps : {0, -1600, INT32_MIN}) {
    SCOPED_TRACE(steps);
    Config().HardWarePointsPerMmXY = steps;
    Config().HardWarePointsPerMmZ = steps;
    const auto before = Positions();
    for (TJogButton button : {TJogButton::sbXYLeft, TJogButton::sbXYUp, TJogButton::sbZUp, TJogButton::sbZDown})
      EXPECT_THROW(jog.Press(button), std::invalid_argument);
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(jog.TotalX, 0);
    EXPECT_EQ(jog.TotalY, 0);
    EXPECT_EQ(jog.TotalZ, 0);
  }
  EXPECT_TRUE(jog.Press(TJogButton::sbXPlus));  // a motor step needs no scale
  EXPECT_EQ(jog.TotalX, 1);
}

TEST(JogKeys, KeyTable) {
  using B = TJogButton;
  const struct {
    TJogKey key;
    bool ctrl, shift, alt;
    std::optional<B> button;  // none: nothing, or Continue for Enter with Ctrl
  } cases[] = {
      {TJogKey::Enter, false, false, false, std::nullopt},
      {TJogKey::Left, false, true, false, std::nullopt},
      {TJogKey::Left, true, false, true, std::nullopt},
      {TJogKey::Plus, false, false, false, B::sbZDown},
      {TJogKey::Plus, false, true, false, B::sbZDown},  // "+" is Shift and "=" on many keyboards
      {TJogKey::Plus, true, true, false, B::sbPlus},
      {TJogKey::Plus, false, true, true, std::nullopt},
      {TJogKey::Minus, false, true, false, std::nullopt},
      {TJogKey::Minus, true, false, false, B::sbMinus},
      {TJogKey::Up, true, false, false, B::sbYPlus},
      {TJogKey::Down, false, false, false, B::sbXYDown},
  };
  for (const auto& c : cases) {
    const std::optional<TJogKeyAction> action = JogKeyAction(c.key, c.ctrl, c.shift, c.alt);
    ASSERT_EQ(action.has_value(), c.button.has_value()) << static_cast<int>(c.key) << c.ctrl << c.shift << c.alt;
    if (action) {
      EXPECT_FALSE(action->continueJob);
      EXPECT_EQ(action->button, *c.button) << static_cast<int>(c.key) << c.ctrl << c.shift << c.alt;
    }
  }
  // Enter with Ctrl is the only case here that asks to continue the job.
  EXPECT_TRUE(JogKeyAction(TJogKey::Enter, true, false, false)->continueJob);
}

TEST_F(TChangeToolJogTest, JogSpeedsBecomeStepDelays) {
  Config().JogXYDelay = 8;
  Config().JogZDelay = 2;
  SetJogSpeeds(*sender, Config());
  // The XY jog speed sets both the travel and the cutting delay; the Z speed sets the Z delay, and
  // the lower Z speed yields the longer delay.
  EXPECT_EQ(sender->TravelDelay, sender->SpeedToDelayXY(8));
  EXPECT_EQ(sender->CuttingDelay, sender->SpeedToDelayXY(8));
  EXPECT_EQ(sender->ZDelay, sender->SpeedToDelayZ(2));
  EXPECT_GT(sender->ZDelay, sender->TravelDelay);
}

}  // namespace
}  // namespace strovex
