#include "controller/TPortSender.h"

#include <stdexcept>

#include "controller/PortUnit.h"
#include "controller/PulseWriter.h"
#include "controller/Rdtsc.h"
#include "foundation/RealToInt.h"
#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"
#include "platform/LogEscape.h"
#include "platform/Priority.h"

namespace strovex {

namespace {

constexpr int CalibrationReads = 10000;

// The levels of PowerX..Aux3 as their parameter gives them (0 off, 1 on).
uint8_t OutputLevel(double parameter) { return RealToInt<uint8_t>(parameter); }

bool IsOutputCommand(uint8_t id) {
  switch (id) {
    case cmdPowerX:
    case cmdPowerY:
    case cmdPowerZ:
    case cmdPowerXYZ:
    case cmdAux1:
    case cmdAux2:
    case cmdAux3:
      return true;
    default:
      return false;
  }
}

bool IsSpeedCommand(uint8_t id) {
  return id == cmdMaxSpeedTravelXY || id == cmdMaxSpeedCuttingXY || id == cmdMaxSpeedZ;
}

bool IsHoming(uint8_t id) { return id == cmdHome || id == cmdHomeZ || id == cmdHomeXY; }

}  // namespace

TPortSender::TPortSender(const TSenderServices& services) : TKFFileReader(-1), FServices(services) {
  FServices.priority.SetResting(TPriorityLevel::High);
}

TPortSender::~TPortSender() = default;

// The step loops watch the motion control, not the stop flag: the stop is kept there too, so that a jog
// that runs while the operator confirms the stop brakes then, not at its end, and one that waits to start
// behind a braking move never starts.
void TPortSender::SetStopped(bool stopped) {
  Stopped = stopped;
  if (stopped)
    FServices.motion.Stop();
  else
    FServices.motion.ClearStop();
}

bool TPortSender::StopRequested() const { return *FStopFlag || FServices.motion.Stopped(); }

void TPortSender::ShowCommandName(int) {}

void TPortSender::ShowStatus(const std::string&) {}

const TManagerConfig& TPortSender::Config() const {
  if (!ManagerConfig) throw std::logic_error("The machine settings are not loaded");
  return *ManagerConfig;
}

TOutputLevels TPortSender::Outputs() const {
  return {DriveEnableX, DriveEnableY, DriveEnableZ, Aux1State, Aux2State, Aux3State};
}

// Measured at the priority of the pulses, on the job's thread: the job's windows handle no message before
// the job is loaded, so that nothing the operator does is lost when the load clears the stop flag.
void TPortSender::Calibrate() {
  const TPortAccess port(Config());
  const TLimitSwitches limits(Config());
  int64_t total = 0;
  RunMotion([&](const TMotionControl::TWatch&) {
    for (int i = 0; i < CalibrationReads; ++i) {
      const uint64_t start = ReadTSC();
      bool x = false, y = false, z = false;
      limits.Read(port, x, y, z);
      total += ElapsedMicroseconds(start);
    }
  }, true);
  PortOverhead = RealToInt<int32_t>(static_cast<long double>(total) / CalibrationReads);
}

void TPortSender::ProcessFile(const std::string& fileName) {
  // The stop of the last job ends with it: this one homes and moves as any.
  SetStopped(false);
  CommonZ = 0;
  LastDirX = LastDirY = LastDirZ = false;
  Idle = false;
  FServices.prompts.SetBusyCursor(true);
  auto finish = [this] {
    FCutStates.clear();
    Idle = true;
    FServices.prompts.SetBusyCursor(false);
  };
  try {
    Calibrate();
    Current.Pulses = {};
    ShowStatus("Loading file...");
    LoadFromFile(fileName);
    ShowStatus("Processing file...");
    int start = 0;
    do {
      int last = 0;
      int32_t depth = 0, zStep = 0;
      GetIndexes(start, last, depth, zStep);
      FStart = start;
      FFinish = last;
      FZStep = zStep;
      FDepth = depth;
      FPass = 1;
      FCutStatesBase = start;
      if (zStep > 0)
        FCutStates.assign(static_cast<size_t>(last - start + 1), CutState());
      else
        FCutStates.clear();
      ProcessRange();
      start = last + 1;
    } while (start < Commands.Count() && !StopRequested());
    if (StopRequested()) FServices.prompts.ShowWarning("Printing terminated by user!");
  } catch (...) {
    if (StopRequested()) {
      try {
        FServices.prompts.ShowWarning("Printing terminated by user!");
      } catch (...) {
        // The job's own error is the one to report.
      }
    }
    finish();
    throw;
  }
  finish();
}

// The job's scale: the one in force, or before the job's PointsPerMm command has run, the one that command
// will set, so that a ZStep scanned in the same range as that command still gives its depth passes.
int32_t TPortSender::FileScale() const {
  if (PointsPerMm != 0) return PointsPerMm;
  for (int i = 0; i < Commands.Count(); ++i) {
    const TDrvCommandRec& record = *Commands.GetCommand(i);
    if (record.Id == cmdPointsPerMm) return RealToInt<int32_t>(record.Params[0]);
  }
  return 0;
}

bool TPortSender::LookAheadZStep(int index) const {
  for (int i = index + 1; i < Commands.Count(); ++i) {
    const uint8_t id = Commands.GetCommand(i)->Id;
    if (id == cmdZStep) return true;
    if (id == cmdMoveXY || id == cmdDrill) return false;
  }
  return false;
}

// A range is one object's cut (from the command after the previous range up to the lift that ends the object)
// or the commands up to and including a homing. A plunge that a ZStep follows ends the range before it, so
// that the approach move runs once and the ZStep belongs to the range of the cut itself.
void TPortSender::GetIndexes(int start, int& finish, int32_t& depth, int32_t& zStep) {
  depth = 0;
  zStep = 0;
  finish = Commands.Count() - 1;
  try {
    for (int i = start; i < Commands.Count(); ++i) {
      if (StopRequested()) return;
      const TDrvCommandRec& record = *Commands.GetCommand(i);
      if (record.Id == cmdMoveZ) {
        const double parameter = record.Params[0];
        if (parameter > 0) {
          const int32_t points = RealToInt<int32_t>(parameter);
          if (depth > 0) {
            depth = RealToInt<int32_t>(static_cast<long double>(depth) + points);
          } else {
            depth = points;
            if (LookAheadZStep(i)) {
              finish = i;
              return;
            }
          }
        } else if (parameter < 0) {
          if (depth == 0) throw std::runtime_error("MoveZ <Up> founded but not found before it MoveZ <Down>");
          finish = i;
          return;
        }
      } else if (IsHoming(record.Id)) {
        depth = 0;
        finish = i;
        return;
      } else if (record.Id == cmdZStep) {
        const double parameter = record.Params[0];
        if (parameter < 0)
          throw std::runtime_error("ZStep " + RealToText(parameter) +
                                   " is negative: the depth step of a cut must be 0 or more millimetres");
        zStep = RealToInt<int32_t>(static_cast<long double>(parameter) * FileScale());
      }
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("Error GetIndexes (file \"" + EscapeForLog(FileName) + "\")\r\nError: " + error.what());
  }
}

// The number of depth passes is made odd (n passes of ZStep rounded from Depth / ZStep, one more when n is
// even), so that the last pass runs forward and ends where a single-pass cut would end. When n rounded down
// and n passes of ZStep stay short of Depth, n is taken one higher first: the passes always reach the full
// depth, none deeper than ZStep, and the lift then ends where the cut began. A range without depth (no
// plunge) is cut in one pass, so a homing that ends it runs.
bool TPortSender::IsLastPass() const {
  if (FZStep == 0 || FDepth == 0) return true;
  int64_t n = RealToInt<int64_t>(static_cast<long double>(FDepth) / FZStep);
  if (n * FZStep < FDepth) ++n;
  const int64_t passes = n % 2 != 0 ? n : n + 1;
  return FPass - 1 == passes;
}

// Runs the range pass after pass: odd passes forward from Start, even passes backward from Finish. The
// commands themselves move Start to the plunge and count the passes (see ExecuteCommandAt). A pass that
// counted no pass (a range without a plunge or without its lift) ends the range, so it can never repeat
// forever. An error is wrapped once for every pass level it passed through.
bool TPortSender::ProcessRange() {
  int levels = 0;
  try {
    for (;;) {
      ++levels;
      FBackward = FPass % 2 == 0;
      const int32_t passAtStart = FPass;
      const int start = FStart;
      const int finish = FFinish;
      for (int position = start; position <= finish; ++position) {
        const int index = FBackward ? finish + start - position : position;
        if (StopRequested()) return true;
        BeforeCommand(index);
        // The windows' messages are handled there: a stop confirmed in a pause then ends the job before
        // the command runs.
        if (StopRequested()) return true;
        ExecuteCommandAt(index);
      }
      // The next forward pass starts at the plunge with the levels and speeds the plunge had in the first pass.
      if (FBackward) ApplyCapturedCutState(FStart);
      if (IsLastPass() || FPass == passAtStart) return true;
    }
  } catch (const std::exception& error) {
    std::string message = error.what();
    for (int i = 0; i < levels; ++i) message = "Error processing (file \"" + EscapeForLog(FileName) + "\")\r\nError: " + message;
    throw std::runtime_error(message);
  }
}

TCutState TPortSender::CutState() const { return {Outputs(), TravelDelay, CuttingDelay, ZDelay}; }

void TPortSender::CaptureCutState(int index) {
  const int offset = index - FCutStatesBase;
  if (offset >= 0 && offset < static_cast<int>(FCutStates.size()))
    FCutStates[static_cast<size_t>(offset)] = CutState();
}

void TPortSender::ApplyCapturedCutState(int index) {
  const int offset = index - FCutStatesBase;
  if (offset < 0 || offset >= static_cast<int>(FCutStates.size())) return;
  const TCutState& state = FCutStates[static_cast<size_t>(offset)];
  TravelDelay = state.TravelDelay;
  CuttingDelay = state.CuttingDelay;
  ZDelay = state.ZDelay;
  PutOutputs(state.Levels);
}

// Prepares Current as a move in file points; a failure names the command, as the errors of Execute do.
void TPortSender::PrepareCurrent(bool xy) {
  try {
    if (xy)
      PrepareMoveXY(false);
    else
      PrepareMoveZ(false);
  } catch (const std::exception& error) {
    throw std::runtime_error("Error processing comand " + CommandToText(Current) + "\r\n" + error.what());
  }
}

// Runs a Z move from a record: its cached pulses when it has them (keeping ZPos in step, so that later XY
// moves pick travel or cutting speed right), else freshly prepared ones.
void TPortSender::ExecuteZFrom(const TDrvCommandRec& record, bool prepareAlways) {
  if (prepareAlways || record.Pulses.empty())
    PrepareCurrent(false);
  else
    ZPos = RealToInt<int32_t>(static_cast<long double>(ZPos) + Current.Params[0]);
  Execute();
}

void TPortSender::ExecuteCommandAt(int index) {
  CurrentIndex = index;
  TDrvCommandRec& record = *Commands.GetCommand(index);
  CopyCommandRec(record, Current);
  if (FZStep > 0 && !FBackward) CaptureCutState(index);
  const bool backlash = Config().UseBacklashCompensation;

  switch (Current.Id) {
    case cmdPointsPerMm:
      if (PointsPerMm == 0) PointsPerMm = RealToInt<int32_t>(Current.Params[0]);
      break;

    case cmdMoveXY:
      if (FBackward) {
        // Backward passes run the path reversed: every move negated for its run, restored afterwards.
        ApplyCapturedCutState(index);
        const double dx = Current.Params[0], dy = Current.Params[1];
        Current.Params[0] = -dx;
        Current.Params[1] = -dy;
        try {
          PrepareCurrent(true);
          Execute();
        } catch (...) {
          record.Params[0] = dx;
          record.Params[1] = dy;
          throw;
        }
        record.Params[0] = dx;
        record.Params[1] = dy;
      } else {
        PrepareCurrent(true);
        Execute();
      }
      break;

    case cmdDrill:
      if (FBackward) ApplyCapturedCutState(index);
      if (backlash || record.Pulses.empty()) PrepareCurrent(true);
      Execute();
      break;

    case cmdMoveZ: {
      const double parameter = Current.Params[0];
      if (parameter > 0) {
        // A plunge runs in forward passes only: one ZStep deep, or the rest down to Depth, or not at all.
        if (FBackward) break;
        if (FZStep != 0) Current.Params[0] = FZStep;
        if (int64_t{FZStep} * FPass <= FDepth) {
          ExecuteZFrom(record, backlash);
        } else {
          const int64_t rest = FDepth - int64_t{FZStep} * (FPass - 1);
          if (rest > 0) {
            Current.Params[0] = static_cast<double>(rest);
            PrepareCurrent(false);
            Execute();
          }
        }
        FStart = index;
        ++FPass;
      } else if (parameter < 0) {
        if (FZStep == 0 || IsLastPass()) {
          Log("[DUMP] Before finall MoveZ (direct) commonZ = " + std::to_string(CommonZ));
          PrepareCurrent(false);
          Execute();
        } else if (FBackward) {
          // The lift opens a backward pass: the tool goes one step deeper with the plunge's record
          // instead, and the path then runs in reverse.
          const TDrvCommandRec& plunge = *Commands.GetCommand(FStart);
          ApplyCapturedCutState(FStart);
          CopyCommandRec(plunge, Current);
          if (int64_t{FZStep} * FPass > FDepth) {
            Current.Params[0] = static_cast<double>(FDepth - int64_t{FZStep} * (FPass - 1));
            Log("[DUMP] Before finall MoveZ (revers) commonZ = " + std::to_string(CommonZ));
            PrepareCurrent(false);
            Execute();
          } else {
            ExecuteZFrom(plunge, false);
          }
          ++FPass;
        }
      }
      // MoveZ 0 moves nothing: neither a plunge nor a lift.
      break;
    }

    case cmdHome:
    case cmdHomeZ:
    case cmdHomeXY:
      if (FZStep == 0 || IsLastPass()) {
        ZPos = 0;
        Execute();
      }
      break;

    default:
      // Output and speed commands of a backward pass are not replayed in reverse order: each motion of that
      // pass takes the levels and the speed it had in the forward pass instead.
      if (FBackward && (IsOutputCommand(Current.Id) || IsSpeedCommand(Current.Id))) break;
      Execute();
      break;
  }

  if (FZStep > 0 && record.Pulses.empty()) {
    record.Delay = Current.Delay;
    record.Pulses = Current.Pulses;
  }
}

void TPortSender::Execute() {
  try {
    if (IsOutputCommand(Current.Id)) {
      SetOutputs();
      return;
    }
    switch (Current.Id) {
      case cmdMoveXY:
      case cmdDrill:
        ExecuteXY();
        break;
      case cmdMoveZ:
        ExecuteZ();
        break;
      case cmdMaxSpeedTravelXY:
        TravelDelay = SpeedToDelayXY(Current.Params[0]);
        break;
      case cmdMaxSpeedCuttingXY:
        CuttingDelay = SpeedToDelayXY(Current.Params[0]);
        break;
      case cmdMaxSpeedZ:
        ZDelay = SpeedToDelayZ(Current.Params[0]);
        break;
      case cmdHome:
        HomeZ();
        HomeXY();
        break;
      case cmdHomeZ:
        HomeZ();
        break;
      case cmdHomeXY:
        HomeXY();
        break;
      case cmdChangeTool:
        SetStopped(!ToolsChangeService(Current));
        break;
      default:
        break;
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("Error processing comand " + CommandToText(Current) + "\r\n" + error.what());
  }
}

bool TPortSender::ToolsChangeService(const TDrvCommandRec& command) {
  try {
    return FServices.prompts.ToolChangeDialog(RealToInt<int32_t>(command.Params[0]), *this);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("Error processing in ToolsChangeService\r\n") + error.what());
  }
}

void TPortSender::SetOutputs() {
  TOutputLevels levels = Outputs();
  const auto& p = Current.Params;
  bool aux = false;
  switch (Current.Id) {
    case cmdPowerX: levels.DriveEnableX = OutputLevel(p[0]); break;
    case cmdPowerY: levels.DriveEnableY = OutputLevel(p[0]); break;
    case cmdPowerZ: levels.DriveEnableZ = OutputLevel(p[0]); break;
    case cmdPowerXYZ:
      levels.DriveEnableX = OutputLevel(p[0]);
      levels.DriveEnableY = OutputLevel(p[1]);
      levels.DriveEnableZ = OutputLevel(p[2]);
      break;
    case cmdAux1: levels.Aux1State = OutputLevel(p[0]); aux = true; break;
    case cmdAux2: levels.Aux2State = OutputLevel(p[0]); aux = true; break;
    case cmdAux3: levels.Aux3State = OutputLevel(p[0]); aux = true; break;
    default: return;
  }
  WriteOutputLevels(levels, !aux, aux);
}

// Puts recorded output levels back on the port the way the output commands would: one pulse without steps,
// then the settling time of what changed.
void TPortSender::PutOutputs(const TOutputLevels& levels) {
  const TOutputLevels now = Outputs();
  if (levels == now) return;
  const bool enables = levels.DriveEnableX != now.DriveEnableX || levels.DriveEnableY != now.DriveEnableY ||
                       levels.DriveEnableZ != now.DriveEnableZ;
  const bool aux = levels.Aux1State != now.Aux1State || levels.Aux2State != now.Aux2State ||
                   levels.Aux3State != now.Aux3State;
  WriteOutputLevels(levels, enables, aux);
}

// Takes the levels, puts them on the port with one pulse without steps (every step signal idle), then waits the settling time of
// the drive enables and of the auxiliary outputs, as asked. A stopped machine gets no new levels, and the
// sender keeps the ones the port has.
void TPortSender::WriteOutputLevels(const TOutputLevels& levels, bool enablesWait, bool auxWait) {
  if (!MayMove(HoldsLettingMove())) return;
  const TManagerConfig& c = Config();
  const TPulseWriter writer(c, levels, FServices.prompts);
  const uint32_t idle = IdleStepWord(c);
  const int64_t enablesDelay = c.EnablesDelay, auxDelay = c.AuxDelay;
  bool sent = false;
  RunMotion([&](const TMotionControl::TWatch& halt) {
    if (halt.StopAsked()) return;
    sent = true;
    writer.SendPulse(idle);
    if (enablesWait) WaitMicroseconds(enablesDelay);
    if (auxWait) WaitMicroseconds(auxDelay);
  });
  if (!sent) return;
  DriveEnableX = levels.DriveEnableX;
  DriveEnableY = levels.DriveEnableY;
  DriveEnableZ = levels.DriveEnableZ;
  Aux1State = levels.Aux1State;
  Aux2State = levels.Aux2State;
  Aux3State = levels.Aux3State;
}

}  // namespace strovex
