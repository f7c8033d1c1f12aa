// The pulse output of the job sender: timed step pulses, busy waits, speed ramps, limit switches, backlash
// moves, homing, and moves given directly in motor steps.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "controller/MotionControl.h"
#include "controller/PortUnit.h"
#include "controller/PulseWriter.h"
#include "controller/StepRamp.h"
#include "controller/TPortSender.h"
#include "controller/Rdtsc.h"
#include "foundation/Format.h"
#include "foundation/RealToInt.h"
#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"
#include "platform/LogEscape.h"
#include "platform/Priority.h"

namespace strovex {

namespace {

TRampSettings RampSettings(const TManagerConfig& config, bool useRamp) {
  return {useRamp, config.RumpFactor, config.RumpSegment, config.CountRumpSteps};
}

// Before each step of a motion: a halt asked for starts the ramp down; true once the machine may stand.
bool Halting(TStepRamp& ramp, const TMotionControl::TWatch& halt) {
  if (!ramp.Braking() && halt.HaltAsked()) ramp.Brake();
  return ramp.Braking() && ramp.Braked();
}

}  // namespace

// Busy wait on the time-stamp counter. Its end is compared in counter ticks, not in rounded microseconds,
// so that no wait ends up to half a microsecond early: at step periods of a few microseconds that would
// make the motors run several percent too fast.
void TPortSender::WaitMicroseconds(int64_t duration) {
  const uint64_t rate = std::max<uint64_t>(GetCpuMHz(), 1);  // ticks per microsecond
  const uint64_t micros = duration > 0 ? static_cast<uint64_t>(duration) : 0;
  const uint64_t span = micros > UINT64_MAX / rate ? UINT64_MAX : micros * rate;
  TClock& clock = Clock();
  const uint64_t start = clock.ReadTSC();
  const uint64_t deadline = span > UINT64_MAX - start ? UINT64_MAX : start + span;
  while (clock.ReadTSC() - start < span) clock.Poll(deadline);
}

void TPortSender::RunMotion(const std::function<void(const TMotionControl::TWatch&)>& work, bool onThisThread) {
  GetCpuMHz();  // found here, once, before any motion's thread reads it
  const TManagerConfig& c = Config();
  const TPriorityLevel level = c.useRealTimePriority ? TPriorityLevel::RealTime : TPriorityLevel::Highest;
  FServices.motion.Run(
      [&](const TMotionControl::TWatch& halt) {
        const TPriorityRaise raised(FServices.priority, level);
        work(halt);
      },
      onThisThread || c.UseTestMode);
}

// A jog in a pause moves while the pause holds the machine; the job's own moves wait it out.
int TPortSender::HoldsLettingMove() const { return FStopFlag == &Stopped ? 0 : FServices.motion.Holds(); }

bool TPortSender::MayMove(int allowedHolds) {
  FServices.motion.WaitWhileHeld([this] { return StopRequested(); }, allowedHolds);
  return !StopRequested();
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

// Sends the step words of a move with the ramp's waits. It ends at a stop, and with CheckLimitThenDrawing
// when a switch that the move drives toward is active (see TLimitWatch): then the move ends there, or with
// CreateExceptionIfLimitsOn the job fails; in test mode the switches are only read. A halt brakes the move
// to a standstill along its path; it goes on from the first step not sent, ramping up from a standing start
// as every move does (the ramp over the rest of the move, at most half of it), so that the machine ends
// where the move would have ended without the halt.
bool TPortSender::RunPulses(const TDrvCommandRec& command, const TRampSettings& rampSettings, int64_t base,
                            bool startRamp, bool endRamp, const TLimitWatch& watch) {
  const TManagerConfig& c = Config();
  const TPulseWriter writer(c, Outputs(), FServices.prompts);
  const bool checkLimits = c.CheckLimitThenDrawing, failAtLimits = c.CreateExceptionIfLimitsOn;
  const bool testMode = c.UseTestMode;
  const size_t count = command.Pulses.size();
  const int allowedHolds = HoldsLettingMove();
  size_t sent = 0;
  while (sent < count) {
    if (!MayMove(allowedHolds)) break;
    TStepRamp ramp(rampSettings, base, static_cast<int64_t>(count - sent), startRamp, endRamp);
    bool halted = false;
    RunMotion([&](const TMotionControl::TWatch& halt) {
      for (int64_t i = 0; sent < count; ++i) {
        if (Halting(ramp, halt)) {
          halted = true;
          return;
        }
        if (checkLimits) {
          bool x = false, y = false, z = false;
          writer.ReadLimits(x, y, z);
          if (((x && watch.x) || (y && watch.y) || (z && watch.z)) && !testMode) {
            if (failAtLimits) RaiseFileTooLarge();
            return;
          }
        }
        writer.SendPulse(command.Pulses[sent]);
        WaitMicroseconds(ramp.Next(i));
        ++sent;
      }
    });
    if (!halted) break;
    startRamp = true;
  }
  return count > 0 && sent == count;
}

// The switches sit at the negative ends, where homing finds them, so an active switch stops only a move that
// drives its axis further toward it; moves away from a switch go on.
bool TPortSender::SendPulsesXY(const TDrvCommandRec& command) {
  const TManagerConfig& c = Config();
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : TravelDelay} - PortOverhead;
  bool startRamp = true, endRamp = true;
  if (c.BeforeMoveZRampMode) {
    startRamp = NeighbourIsMoveZ(-1);
    endRamp = NeighbourIsMoveZ(+1);
  }
  const TLimitWatch watch{command.Params.size() > 0 && command.Params[0] < 0,
                          command.Params.size() > 1 && command.Params[1] < 0, false};
  return RunPulses(command, RampSettings(c, c.UseRump), base, startRamp, endRamp, watch);
}

// The Z switch sits at the top: it stops only a lift; a plunge leaves a switch that homing left active.
bool TPortSender::SendPulsesZ(const TDrvCommandRec& command) {
  const size_t count = command.Pulses.size();
  if (count == 0) return false;
  const TManagerConfig& c = Config();
  const bool down = ReadPin(command.Pulses[0], c.pinDirectionZ);
  const int32_t steps = down ? static_cast<int32_t>(count) : -static_cast<int32_t>(count);
  CommonZ += steps;
  const double parameter = command.Params.empty() ? 0.0 : command.Params[0];
  Log("[DUMP] MoveZ " + std::to_string(steps) + "  (" +
      Format("%.2f", c.HardWarePointsPerMmZ != 0 ? static_cast<double>(steps) / c.HardWarePointsPerMmZ : 0.0) +
      ")- rParans[0] = " + Format("%4.0f", parameter) + " - CommonZ = " + std::to_string(CommonZ) + ")");
  const int64_t base = int64_t{command.Delay != 0 ? command.Delay : ZDelay} - PortOverhead;
  return RunPulses(command, RampSettings(c, c.UseRump && c.UseZRamp), base, true, true,
                   TLimitWatch{false, false, !down});
}

// Homing drives the given axes toward direction level 0 until each one's switch is active, an axis stopping
// for good at its switch. The ramp speeds up at the start only; a homing run halted by a window brakes and
// starts again from where it stood. An axis that moves is left with the negative direction as its last one,
// so that the next positive move takes up the backlash; that is set before each run for the axes away from
// their switch, so that a jog in a pause starts from the directions the homing left.
int64_t TPortSender::Home(const std::array<bool, 3>& axes, int64_t base, const std::string& timeOutStart) {
  const TManagerConfig& c = Config();
  if (c.UseTestMode) return 0;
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
  const TPulseWriter writer(c, Outputs(), FServices.prompts);
  const TRampSettings rampSettings = RampSettings(c, c.UseRump);
  const int64_t maxPulses = c.cMaxHomePulses;
  int64_t pulses = 0;
  const int allowedHolds = HoldsLettingMove();
  // A stop during one homing run (Z of a Home) also keeps the next one (XY) from stepping.
  while (MayMove(allowedHolds)) {
    TStepRamp ramp(rampSettings, base, -1, true, false);
    std::array<bool, 3> active{};
    writer.ReadLimits(active[0], active[1], active[2]);
    for (size_t i = 0; i < 3; ++i)
      if (!homed[i] && !active[i]) *lastDirections[i] = false;
    bool halted = false;
    RunMotion([&](const TMotionControl::TWatch& halt) {
      for (int64_t i = 0;; ++i) {
        if (Halting(ramp, halt)) {
          halted = true;
          return;
        }
        writer.ReadLimits(active[0], active[1], active[2]);
        for (size_t axis = 0; axis < 3; ++axis) {
          if (homed[axis] || !active[axis]) continue;
          homed[axis] = true;
          WritePin(word, stepPins[axis], 0);
        }
        if (homed[0] && homed[1] && homed[2]) return;
        writer.SendPulse(word);
        WaitMicroseconds(ramp.Next(i));
        if (++pulses > maxPulses) {
          std::string message = "Time out! Was make " + std::to_string(maxPulses) + timeOutStart;
          if (axes[0])
            message += std::to_string(active[0] ? 1 : 0) + " and Y limit switch = " +
                       std::to_string(active[1] ? 1 : 0) + " !!!";
          throw std::runtime_error(message);
        }
      }
    });
    if (!halted) break;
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
