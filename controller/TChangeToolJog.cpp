/*
 * Turns the tool-change dialog's jog keys and buttons into moves of the port sender, and counts
 * the steps moved. JogKeyAction maps a key and its modifiers through JogKeyTable. Press turns a
 * button into a Z, X or Y move in motor steps, using JogButtonTable's name and tag. MoveXY and
 * MoveZ send that move through the sender's tool-change moves and add it to the totals only when
 * it was done. SetJogSpeeds sets the sender's delays from the jog speeds beforehand.
 */
#include "controller/TChangeToolJog.h"

#include <cstring>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "controller/TPortSender.h"
#include "foundation/Format.h"
#include "jobs/TManagerConfig.h"

namespace strovex {

// Info indexes this table by the button's enum value, so the rows must stay in the enum's order. A
// tag of ±1 moves X and ±2 moves Y, with the sign giving the direction. The Z rows carry 0, and
// Press handles them by button.
const std::array<TJogButtonInfo, 12> JogButtonTable = {{
    {TJogButton::sbMinus, "sbMinus", "Up Z axis (1 Step)", 0},
    {TJogButton::sbZUp, "sbZUp", "Up Z axis (1 - Milimeter)", 0},
    {TJogButton::sbZDown, "sbZDown", "Down Z axis (1 - Militeter)", 0},
    {TJogButton::sbPlus, "sbPlus", "Down Z axis (1 Step)", 0},
    {TJogButton::sbXYLeft, "sbXYLeft", "Left X Axis (1 mm)", -1},
    {TJogButton::sbXYRight, "sbXYRight", "Right X Axis (1 mm)", 1},
    {TJogButton::sbXYUp, "sbXYUp", "Up Y Axis (1 mm)", 2},
    {TJogButton::sbXYDown, "sbXYDown", "Down Y Axis (1 mm)", -2},
    {TJogButton::sbXMinus, "sbXMinus", "Left X axis (1 Step)", -1},
    {TJogButton::sbXPlus, "sbXPlus", "Right X axis (1 Step)", 1},
    {TJogButton::sbYPlus, "sbYPlus", "Up Y axis (1 Step)", 2},
    {TJogButton::sbYMinus, "sbYMinus", "Down Y axis (1 Step)", -2},
}};

namespace {

struct TJogKeyRow {
  TJogKey key;
  bool ctrl;
  TJogKeyAction action;
};

constexpr TJogKeyAction Jog(TJogButton button) { return {false, button}; }

// Each key and Ctrl pair appears once, so the loop's first match is the only one. Without Ctrl,
// the arrows and -/+ jog a millimetre; with Ctrl, they jog one step.
const TJogKeyRow JogKeyTable[] = {
    {TJogKey::Enter, true, {true, TJogButton::sbMinus}},
    {TJogKey::Left, true, Jog(TJogButton::sbXMinus)},
    {TJogKey::Right, true, Jog(TJogButton::sbXPlus)},
    {TJogKey::Up, true, Jog(TJogButton::sbYPlus)},
    {TJogKey::Down, true, Jog(TJogButton::sbYMinus)},
    {TJogKey::Minus, true, Jog(TJogButton::sbMinus)},
    {TJogKey::Plus, true, Jog(TJogButton::sbPlus)},
    {TJogKey::Left, false, Jog(TJogButton::sbXYLeft)},
    {TJogKey::Right, false, Jog(TJogButton::sbXYRight)},
    {TJogKey::Up, false, Jog(TJogButton::sbXYUp)},
    {TJogKey::Down, false, Jog(TJogButton::sbXYDown)},
    {TJogKey::Minus, false, Jog(TJogButton::sbZUp)},
    {TJogKey::Plus, false, Jog(TJogButton::sbZDown)},
};

const TJogButtonInfo& Info(TJogButton button) { return JogButtonTable[static_cast<std::size_t>(button)]; }

}  // namespace

std::optional<TJogKeyAction> JogKeyAction(TJogKey key, bool ctrl, bool shift, bool alt) {
  // On many keyboards "+" is the Shift level of the "=" key: Shift is taken with it, refused elsewhere.
  if (alt || (shift && key != TJogKey::Plus)) return std::nullopt;
  // For example, Shift with Plus and no Ctrl gives sbZDown, while Shift with Minus, or Alt with
  // any key, gives none.
  for (const TJogKeyRow& row : JogKeyTable)
    if (row.key == key && row.ctrl == ctrl) return row.action;
  return std::nullopt;
}

void SetJogSpeeds(TPortSender& sender, const TManagerConfig& config) {
  sender.ZDelay = sender.SpeedToDelayZ(config.JogZDelay);
  sender.TravelDelay = sender.SpeedToDelayXY(config.JogXYDelay);
  // CuttingDelay is copied from TravelDelay, so an XY jog runs at the jog XY speed whichever of
  // the two delays the sender applies.
  sender.CuttingDelay = sender.TravelDelay;
}

TChangeToolJog::TChangeToolJog(TPortSender& sender, const TManagerConfig& config, std::function<void()> beep)
    : FSender(sender), FConfig(config), FBeep(std::move(beep)) {}

namespace {

// One millimetre in motor steps. A scale below one step would jog the wrong way or not at all, and its
// negation could overflow.
int32_t StepsPerMillimetre(int32_t steps) {
  if (steps <= 0)
    throw std::invalid_argument("Invalid steps per mm " + std::to_string(steps) + ": the value must be greater than 0");
  return steps;
}

}  // namespace

bool TChangeToolJog::Press(TJogButton button) {
  const TJogButtonInfo& info = Info(button);
  switch (button) {
    case TJogButton::sbPlus:
      return MoveZ(1);
    case TJogButton::sbMinus:
      return MoveZ(-1);
    case TJogButton::sbZUp:
      // Z up is a negative count, so at 200 steps per mm this moves -200 steps.
      return MoveZ(-StepsPerMillimetre(FConfig.HardWarePointsPerMmZ));
    case TJogButton::sbZDown:
      return MoveZ(StepsPerMillimetre(FConfig.HardWarePointsPerMmZ));
    default:
      break;
  }
  // A button whose name has "XY" moves one millimetre, the others one motor step.
  int32_t n = std::strstr(info.objectName, "XY") ? StepsPerMillimetre(FConfig.HardWarePointsPerMmXY) : 1;
  // StepsPerMillimetre runs only for names with "XY", so a bad XY scale does not stop single-step
  // jogs. For example, sbXYLeft at 80 steps per mm gives n = 80, the tag -1 makes it -80, and
  // MoveXY(-80, 0) follows; sbYMinus gives MoveXY(0, -1).
  if (info.tag < 0) n = -n;
  return std::abs(info.tag) == 1 ? MoveXY(n, 0) : MoveXY(0, n);
}

bool TChangeToolJog::MoveXY(int32_t dx, int32_t dy) {
  // The totals change only when the move was done, so they count only accepted moves. A refused
  // move beeps when a beep was given.
  const bool done = FSender.ChangeToolMoveXY(dx, dy);
  if (done) {
    TotalX += dx;
    TotalY += dy;
  } else if (FBeep) {
    FBeep();
  }
  return done;
}

bool TChangeToolJog::MoveZ(int32_t dz) {
  const bool done = FSender.ChangeToolMoveZ(dz);
  if (done)
    TotalZ += dz;
  else if (FBeep)
    FBeep();
  return done;
}

// Each total is left-aligned in five characters, so the columns stay in place until a value needs
// more than five.
std::string TChangeToolJog::TotalsText() const { return Format("Z%-5d   X%-5d Y%-5d", TotalZ, TotalX, TotalY); }

}  // namespace strovex
