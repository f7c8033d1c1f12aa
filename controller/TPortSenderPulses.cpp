// The pulse output of the job sender: timed step pulses, busy waits, speed ramps, limit switches, backlash
// moves, homing, and moves given directly in motor steps.
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "controller/PortUnit.h"
#include "controller/StepRamp.h"
#include "controller/TPortSender.h"
#include "controller/Rdtsc.h"
#include "foundation/RealToInt.h"
#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"

namespace strovex {

namespace {

TRampSettings RampSettings(const TManagerConfig& config, bool useRamp) {
  return {useRamp, config.RumpFactor, config.RumpSegment, config.CountRumpSteps};
}

// A real in fixed notation with "." as decimal separator, right-aligned in width characters.
std::string Fixed(double value, int decimals, size_t width = 0) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("?");
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Holds raised priority for a scope, so that it is restored on every way out.
class TRaised {
 public:
  explicit TRaised(TPortSender& sender) : FSender(sender) { FSender.RaisePriority(); }
  ~TRaised() { FSender.RestorePriority(); }
  TRaised(const TRaised&) = delete;
  TRaised& operator=(const TRaised&) = delete;

 private:
  TPortSender& FSender;
};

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
// ends the wait at once.
void TPortSender::WaitMicroseconds(int64_t duration) {
  const TManagerConfig& c = Config();
  const bool pumping = !c.Use100ProcentOfProc;
  const int64_t pumpBit = c.useRealTimePriority ? int64_t{1} << 15 : int64_t{1} << 12;
  const uint64_t start = ReadTSC();
  for (;;) {
    const int64_t elapsed = static_cast<uint32_t>(ElapsedMicroseconds(start));
    if (pumping) {
      if (elapsed & pumpBit) FServices.pump.ProcessMessages();
      if (StopRequested()) return;
    }
    if (elapsed >= duration) return;
    PollUntilElapsed(start, duration);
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

// The XY limit rule: the switches sit at the negative ends, where homing finds them, so an active switch
// stops only a move that drives its axis further toward it; moves away from a switch go on.
bool TPortSender::SendPulsesXY(const TDrvCommandRec& command) {
  const TManagerConfig& c = Config();
  TRaised raised(*this);
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : TravelDelay} - PortOverhead;
  bool startRamp = true, endRamp = true;
  if (c.BeforeMoveZRampMode) {
    startRamp = NeighbourIsMoveZ(-1);
    endRamp = NeighbourIsMoveZ(+1);
  }
  const size_t count = command.Pulses.size();
  TStepRamp ramp(RampSettings(c, c.UseRump), base, static_cast<int64_t>(count), startRamp, endRamp);
  const bool towardX = command.Params.size() > 0 && command.Params[0] < 0;
  const bool towardY = command.Params.size() > 1 && command.Params[1] < 0;
  bool done = false;
  for (size_t i = 0; i < count; ++i) {
    if (StopRequested()) break;
    if (c.CheckLimitThenDrawing) {
      bool x = false, y = false, z = false;
      ReadLimits(x, y, z);
      if (((x && towardX) || (y && towardY)) && !c.UseTestMode) {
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

// The Z limit rule: the switch sits at the top, so it stops (or, with CreateExceptionIfLimitsOn, fails) only
// a lift; a plunge leaves a switch that homing left active.
bool TPortSender::SendPulsesZ(const TDrvCommandRec& command) {
  const size_t count = command.Pulses.size();
  if (count == 0) return false;
  const TManagerConfig& c = Config();
  TRaised raised(*this);
  const bool down = ReadPin(command.Pulses[0], c.pinDirectionZ);
  const int32_t steps = down ? static_cast<int32_t>(count) : -static_cast<int32_t>(count);
  CommonZ += steps;
  const double parameter = command.Params.empty() ? 0.0 : command.Params[0];
  Log("[DUMP] MoveZ " + std::to_string(steps) + "  (" +
      Fixed(c.HardWarePointsPerMmZ != 0 ? static_cast<double>(steps) / c.HardWarePointsPerMmZ : 0.0, 2) +
      ")- rParans[0] = " + Fixed(parameter, 0, 4) + " - CommonZ = " + std::to_string(CommonZ) + ")");
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : ZDelay} - PortOverhead;
  TStepRamp ramp(RampSettings(c, c.UseRump && c.UseZRamp), base, static_cast<int64_t>(count), true, true);
  bool done = false;
  for (size_t i = 0; i < count; ++i) {
    if (StopRequested()) break;
    if (c.CheckLimitThenDrawing) {
      bool x = false, y = false, z = false;
      ReadLimits(x, y, z);
      if (z && !down && !c.UseTestMode) {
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

// Homing drives X and Y toward direction level 0 until both switches are active, an axis stopping for good at
// its switch. The ramp speeds up at the start only. An axis that moved is left with the negative direction as
// its last one, so the next positive move takes up the backlash.
int64_t TPortSender::HomeXY() {
  const TManagerConfig& c = Config();
  if (c.UseTestMode) return 0;
  TRaised raised(*this);
  uint32_t word = 0;
  WritePin(word, c.pinStepX, 1);
  WritePin(word, c.pinStepY, 1);
  WritePin(word, c.pinDirectionX, 0);
  WritePin(word, c.pinDirectionY, 0);
  DriveEnableX = 1;
  DriveEnableY = 1;
  TStepRamp ramp(RampSettings(c, c.UseRump), int64_t{TravelDelay} - PortOverhead, -1, true, false);
  bool atX = false, atY = false;
  int64_t pulses = 0;
  do {
    bool x = false, y = false, z = false;
    ReadLimits(x, y, z);
    if (x && !atX) {
      atX = true;
      WritePin(word, c.pinStepX, 0);
    }
    if (y && !atY) {
      atY = true;
      WritePin(word, c.pinStepY, 0);
    }
    if (atX && atY) break;
    SendPulse(word);
    if (!atX) LastDirX = false;
    if (!atY) LastDirY = false;
    WaitMicroseconds(ramp.Next(pulses));
    ++pulses;
    if (pulses > int64_t{c.cMaxHomePulses})
      throw std::runtime_error("Time out! Was make " + std::to_string(c.cMaxHomePulses) +
                               " pulses with revers directions by X and Y axis but X limit switch = " +
                               std::to_string(x ? 1 : 0) + " and Y limit switch = " + std::to_string(y ? 1 : 0) +
                               " !!!");
  } while (!StopRequested());
  return pulses;
}

int64_t TPortSender::HomeZ() {
  const TManagerConfig& c = Config();
  if (c.UseTestMode) return 0;
  TRaised raised(*this);
  uint32_t word = 0;
  WritePin(word, c.pinStepZ, 1);
  WritePin(word, c.pinDirectionZ, 0);
  DriveEnableZ = 1;
  TStepRamp ramp(RampSettings(c, c.UseRump), int64_t{ZDelay} - PortOverhead, -1, true, false);
  int64_t pulses = 0;
  do {
    bool x = false, y = false, z = false;
    ReadLimits(x, y, z);
    if (z) break;
    SendPulse(word);
    LastDirZ = false;
    WaitMicroseconds(ramp.Next(pulses));
    ++pulses;
    if (pulses > int64_t{c.cMaxHomePulses})
      throw std::runtime_error("Time out! Was make " + std::to_string(c.cMaxHomePulses) +
                               " pulses with revers directions by Zaxis but Z limit switch is 0");
  } while (!StopRequested());
  return pulses;
}

bool TPortSender::ChangeToolMoveXY(int32_t dx, int32_t dy) {
  const TDrvCommandRec saved = Current;
  TDrvCommandRec move;
  move.Id = cmdMoveXY;
  move.Params = TRealArray(2);
  move.Params[0] = dx;
  move.Params[1] = dy;
  Current = move;
  try {
    PrepareMoveXY(true);
    const bool done = ExecuteXY();
    Current = saved;
    return done;
  } catch (...) {
    Current = saved;
    throw;
  }
}

bool TPortSender::ChangeToolMoveZ(int32_t dz) {
  Log("[DUMP] From ChangeToolMoveZ commonZ = " + std::to_string(CommonZ) +
      " PPR = " + std::to_string(Config().HardWarePointsPerMmZ));
  const TDrvCommandRec saved = Current;
  TDrvCommandRec move;
  move.Id = cmdMoveZ;
  move.Params = TRealArray(1);
  move.Params[0] = dz;
  Current = move;
  try {
    PrepareMoveZ(true);
    const bool done = ExecuteZ();
    Current = saved;
    return done;
  } catch (...) {
    Current = saved;
    throw;
  }
}

void TPortSender::RaiseFileTooLarge() {
  throw std::runtime_error("The plotter file is too large to be compleated! (" + FileName + ")");
}

}  // namespace strovex
