// The pulse output of the job sender: timed step pulses, busy waits, speed ramps, limit switches, backlash
// moves, homing, and moves given directly in motor steps.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "controller/PortUnit.h"
#include "controller/StepRamp.h"
#include "controller/TPortSender.h"
#include "controller/Rdtsc.h"
#include "foundation/Format.h"
#include "foundation/RealToInt.h"
#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"
#include "platform/LogEscape.h"

namespace strovex {

namespace {

TRampSettings RampSettings(const TManagerConfig& config, bool useRamp) {
  return {useRamp, config.RumpFactor, config.RumpSegment, config.CountRumpSteps};
}

}  // namespace

void TPortSender::SendPulse(uint32_t word) {
  const TManagerConfig& c = Config();
  if (c.UseTestMode) FServices.prompts.ShowTestModeBox("This pause before pulse on");
  WritePin(word, c.pinEnabledX, DriveEnableX);
  WritePin(word, c.pinEnabledY, DriveEnableY);
  WritePin(word, c.pinEnabledZ, DriveEnableZ);
  WritePin(word, c.pinAux1, Aux1State);
  WritePin(word, c.pinAux2, Aux2State);
  WritePin(word, c.pinAux3, Aux3State);
  WriteOutputs(word);
  WaitMicroseconds(c.PulseWidth);
  if (c.UseTestMode) FServices.prompts.ShowTestModeBox("This pause before pulse off");
  WritePin(word, c.pinStepX, 0);
  WritePin(word, c.pinStepY, 0);
  WritePin(word, c.pinStepZ, 0);
  WriteOutputs(word);
}

// Busy wait on the time-stamp counter. Unless every cycle goes to the motors, the application handles its
// messages on each polling pass while bit 12 (bit 15 at real-time priority) of the elapsed microseconds is
// set, that is in the second half of every 8192 (65536) µs, so only long waits ever pump; and a stop request
// ends the wait at once. The end of the wait is compared in counter ticks, not in rounded microseconds,
// so that no wait ends up to half a microsecond early: at step periods of a few microseconds that would make
// the motors run several percent too fast.
void TPortSender::WaitMicroseconds(int64_t duration) {
  const TManagerConfig& c = Config();
  const bool pumping = !c.Use100ProcentOfProc;
  const uint64_t pumpBit = c.useRealTimePriority ? uint64_t{1} << 15 : uint64_t{1} << 12;
  const uint64_t rate = std::max<uint64_t>(GetCpuMHz(), 1);  // ticks per microsecond
  const uint64_t pumpFrom = pumpBit * rate;  // below this many ticks the pump bit cannot be set
  const uint64_t micros = duration > 0 ? static_cast<uint64_t>(duration) : 0;
  const uint64_t span = micros > UINT64_MAX / rate ? UINT64_MAX : micros * rate;
  TClock& clock = Clock();
  const uint64_t start = clock.ReadTSC();
  const uint64_t deadline = span > UINT64_MAX - start ? UINT64_MAX : start + span;
  for (;;) {
    const uint64_t ticks = clock.ReadTSC() - start;
    if (pumping) {
      if (ticks >= pumpFrom && (static_cast<uint32_t>(ticks / rate) & pumpBit)) FServices.pump.ProcessMessages();
      if (StopRequested()) return;
    }
    if (ticks >= span) return;
    clock.Poll(deadline);
  }
}

// With BeforeMoveZRampMode an XY move ramps only at an end that borders on a Z move: the first MoveXY or
// MoveZ met from the current command in that direction decides, other commands (Drill too) and MoveZ 0,
// which moves nothing, are passed over, and the end of the list counts as a Z move.
bool TPortSender::NeighbourIsMoveZ(int direction) const {
  for (int i = CurrentIndex + direction; i >= 0 && i < Commands.Count(); i += direction) {
    const TDrvCommandRec& record = *Commands.GetCommand(i);
    if (record.Id == cmdMoveXY) return false;
    if (record.Id == cmdMoveZ && record.Params[0] != 0) return true;
  }
  return true;
}

bool TPortSender::ExecuteXY() {
  if (Current.Pulses.empty()) return false;
  const TManagerConfig& c = Config();
  if (c.UseBacklashCompensation) {
    // A reversing axis first takes up the play of its drive with extra steps in the new direction.
    const uint32_t first = Current.Pulses[0];
    const bool dirX = Current.Params[0] == 0 ? LastDirX : ReadPin(first, c.pinDirectionX);
    const bool dirY = Current.Params[1] == 0 ? LastDirY : ReadPin(first, c.pinDirectionY);
    double bx = 0, by = 0;
    if (dirX != LastDirX) bx = dirX ? c.bc_X : -c.bc_X;
    if (dirY != LastDirY) by = dirY ? c.bc_Y : -c.bc_Y;
    LastDirX = dirX;
    LastDirY = dirY;
    if (std::abs(bx) + std::abs(by) > 0) {
      const int32_t sx = RealToInt<int32_t>(static_cast<long double>(bx) * c.HardWarePointsPerMmXY);
      const int32_t sy = RealToInt<int32_t>(static_cast<long double>(by) * c.HardWarePointsPerMmXY);
      ChangeToolMoveXY(sx, sy);
      Log("[DUMP] BACKLASH - MoveXY " + std::to_string(sx) + ", " + std::to_string(sy));
    }
  }
  return SendPulsesXY(TDrvCommandRec(Current));
}

bool TPortSender::ExecuteZ() {
  if (Current.Pulses.empty()) return false;
  const TManagerConfig& c = Config();
  if (c.UseBacklashCompensation) {
    const bool dirZ = ReadPin(Current.Pulses[0], c.pinDirectionZ);
    double bz = 0;
    if (dirZ != LastDirZ) bz = dirZ ? c.bc_Z : -c.bc_Z;
    LastDirZ = dirZ;
    if (std::abs(bz) > 0) {
      const int32_t sz = RealToInt<int32_t>(static_cast<long double>(bz) * c.HardWarePointsPerMmZ);
      ChangeToolMoveZ(sz);
      Log("[DUMP] BACKLASH - MoveZ " + std::to_string(sz));
    }
  }
  return SendPulsesZ(TDrvCommandRec(Current));
}

// Sends the step words of a move with the ramp's waits. It ends at a stop request, and with
// CheckLimitThenDrawing when a switch that the move drives toward is active (see TLimitWatch): then the
// move ends there, or with CreateExceptionIfLimitsOn the job fails; in test mode the switches are only read.
bool TPortSender::RunPulses(const TDrvCommandRec& command, TStepRamp& ramp, const TLimitWatch& watch) {
  const TManagerConfig& c = Config();
  const size_t count = command.Pulses.size();
  bool done = false;
  for (size_t i = 0; i < count; ++i) {
    if (StopRequested()) break;
    if (c.CheckLimitThenDrawing) {
      bool x = false, y = false, z = false;
      ReadLimits(x, y, z);
      if (((x && watch.x) || (y && watch.y) || (z && watch.z)) && !c.UseTestMode) {
        if (c.CreateExceptionIfLimitsOn) RaiseFileTooLarge();
        break;
      }
    }
    SendPulse(command.Pulses[i]);
    WaitMicroseconds(ramp.Next(static_cast<int64_t>(i)));
    done = i + 1 == count;
  }
  return done;
}

// The switches sit at the negative ends, where homing finds them, so an active switch stops only a move that
// drives its axis further toward it; moves away from a switch go on.
bool TPortSender::SendPulsesXY(const TDrvCommandRec& command) {
  const TManagerConfig& c = Config();
  TRaisedPriority raised(*this);
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : TravelDelay} - PortOverhead;
  bool startRamp = true, endRamp = true;
  if (c.BeforeMoveZRampMode) {
    startRamp = NeighbourIsMoveZ(-1);
    endRamp = NeighbourIsMoveZ(+1);
  }
  TStepRamp ramp(RampSettings(c, c.UseRump), base, static_cast<int64_t>(command.Pulses.size()), startRamp, endRamp);
  const TLimitWatch watch{command.Params.size() > 0 && command.Params[0] < 0,
                          command.Params.size() > 1 && command.Params[1] < 0, false};
  return RunPulses(command, ramp, watch);
}

// The Z switch sits at the top: it stops only a lift; a plunge leaves a switch that homing left active.
bool TPortSender::SendPulsesZ(const TDrvCommandRec& command) {
  const size_t count = command.Pulses.size();
  if (count == 0) return false;
  const TManagerConfig& c = Config();
  TRaisedPriority raised(*this);
  const bool down = ReadPin(command.Pulses[0], c.pinDirectionZ);
  const int32_t steps = down ? static_cast<int32_t>(count) : -static_cast<int32_t>(count);
  CommonZ += steps;
  const double parameter = command.Params.empty() ? 0.0 : command.Params[0];
  Log("[DUMP] MoveZ " + std::to_string(steps) + "  (" +
      Format("%.2f", c.HardWarePointsPerMmZ != 0 ? static_cast<double>(steps) / c.HardWarePointsPerMmZ : 0.0) +
      ")- rParans[0] = " + Format("%4.0f", parameter) + " - CommonZ = " + std::to_string(CommonZ) + ")");
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : ZDelay} - PortOverhead;
  TStepRamp ramp(RampSettings(c, c.UseRump && c.UseZRamp), base, static_cast<int64_t>(count), true, true);
  return RunPulses(command, ramp, TLimitWatch{false, false, !down});
}

// Homing drives the given axes toward direction level 0 until each one's switch is active, an axis stopping
// for good at its switch. The ramp speeds up at the start only. An axis that moved is left with the negative
// direction as its last one, so that the next positive move takes up the backlash.
int64_t TPortSender::Home(const std::array<bool, 3>& axes, int64_t base, const std::string& timeOutStart) {
  const TManagerConfig& c = Config();
  if (c.UseTestMode) return 0;
  TRaisedPriority raised(*this);
  const std::array<uint8_t, 3> stepPins = {c.pinStepX, c.pinStepY, c.pinStepZ};
  const std::array<uint8_t, 3> directionPins = {c.pinDirectionX, c.pinDirectionY, c.pinDirectionZ};
  const std::array<uint8_t*, 3> enables = {&DriveEnableX, &DriveEnableY, &DriveEnableZ};
  const std::array<bool*, 3> lastDirections = {&LastDirX, &LastDirY, &LastDirZ};
  uint32_t word = IdleStepWord(c);
  std::array<bool, 3> homed{};
  for (size_t i = 0; i < 3; ++i) {
    homed[i] = !axes[i];
    if (!axes[i]) continue;
    WritePin(word, stepPins[i], 1);
    WritePin(word, directionPins[i], 0);
    *enables[i] = 1;
  }
  TStepRamp ramp(RampSettings(c, c.UseRump), base, -1, true, false);
  int64_t pulses = 0;
  // The stop flag is looked at before every step, so a stop during one homing run (Z of a Home) also keeps
  // the next one (XY) from stepping.
  while (!StopRequested()) {
    std::array<bool, 3> active{};
    ReadLimits(active[0], active[1], active[2]);
    for (size_t i = 0; i < 3; ++i) {
      if (homed[i] || !active[i]) continue;
      homed[i] = true;
      WritePin(word, stepPins[i], 0);
    }
    if (homed[0] && homed[1] && homed[2]) break;
    SendPulse(word);
    for (size_t i = 0; i < 3; ++i)
      if (!homed[i]) *lastDirections[i] = false;
    WaitMicroseconds(ramp.Next(pulses));
    ++pulses;
    if (pulses > int64_t{c.cMaxHomePulses}) {
      std::string message = "Time out! Was make " + std::to_string(c.cMaxHomePulses) + timeOutStart;
      if (axes[0])
        message += std::to_string(active[0] ? 1 : 0) + " and Y limit switch = " + std::to_string(active[1] ? 1 : 0) +
                   " !!!";
      throw std::runtime_error(message);
    }
  }
  return pulses;
}

int64_t TPortSender::HomeXY() {
  return Home({true, true, false}, int64_t{TravelDelay} - PortOverhead,
              " pulses with revers directions by X and Y axis but X limit switch = ");
}

int64_t TPortSender::HomeZ() {
  return Home({false, false, true}, int64_t{ZDelay} - PortOverhead,
              " pulses with revers directions by Zaxis but Z limit switch is 0");
}

// Runs a move given in motor steps as Current, a new record, so that the list's record stays untouched; the
// command being executed is Current again afterwards, on every way out.
bool TPortSender::RunMotorStepMove(uint8_t id, std::initializer_list<int32_t> steps) {
  struct TCurrentKeeper {
    TDrvCommandRec& current;
    TDrvCommandRec saved;
    ~TCurrentKeeper() { current = saved; }
  } keeper{Current, Current};
  TDrvCommandRec move;
  move.Id = id;
  move.Params = TRealArray(steps.size());
  size_t i = 0;
  for (int32_t value : steps) move.Params[i++] = value;
  Current = move;
  if (id == cmdMoveZ) {
    PrepareMoveZ(true);
    return ExecuteZ();
  }
  PrepareMoveXY(true);
  return ExecuteXY();
}

bool TPortSender::ChangeToolMoveXY(int32_t dx, int32_t dy) { return RunMotorStepMove(cmdMoveXY, {dx, dy}); }

bool TPortSender::ChangeToolMoveZ(int32_t dz) {
  Log("[DUMP] From ChangeToolMoveZ commonZ = " + std::to_string(CommonZ) +
      " PPR = " + std::to_string(Config().HardWarePointsPerMmZ));
  return RunMotorStepMove(cmdMoveZ, {dz});
}

void TPortSender::RaiseFileTooLarge() {
  throw std::runtime_error("The plotter file is too large to be compleated! (" + EscapeForLog(FileName) + ")");
}

}  // namespace strovex
