#pragma once
// The job sender: runs one job file on the machine. It loads the file, splits the commands into ranges (one
// object's cut, or the commands up to a homing), runs each range in one or more depth passes, prepares each
// move just before it runs and writes its step words to the port as timed pulses.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "controller/MotionControl.h"
#include "controller/SenderServices.h"
#include "jobs/TKFFileReader.h"

namespace strovex {

class TManagerConfig;
struct TRampSettings;

// Which limit switches end a move when active: those of the axes it drives toward their switch.
struct TLimitWatch {
  bool x = false, y = false, z = false;
};

// The drive-enable and auxiliary output levels that every pulse carries.
struct TOutputLevels {
  uint8_t DriveEnableX = 0, DriveEnableY = 0, DriveEnableZ = 0;
  uint8_t Aux1State = 0, Aux2State = 0, Aux3State = 0;
  bool operator==(const TOutputLevels&) const = default;
};

// What a motion of a depth pass runs with besides its own steps: the output levels and the step delays.
struct TCutState {
  TOutputLevels Levels;
  int32_t TravelDelay = 0, CuttingDelay = 0, ZDelay = 0;
};

class TPortSender : public TKFFileReader {
 public:
  explicit TPortSender(const TSenderServices& services);
  ~TPortSender() override;

  // Hooks for the main window's progress display.
  virtual void ShowCommandName(int index);
  virtual void ShowStatus(const std::string& text);

  // Runs one job; returns when it is done or stopped. Errors propagate with the file and command in
  // their text; the priority, the cursor and Idle are restored on every way out.
  void ProcessFile(const std::string& fileName);
  // Executes Current on the machine.
  void Execute();
  // PortOverhead := the mean duration of one limit-switch read, in microseconds.
  void Calibrate();
  // The ChangeTool command's dialog; true when the operator chose Continue.
  bool ToolsChangeService(const TDrvCommandRec& command);
  // PowerX/Y/Z/XYZ and Aux1-3: new output levels, put on the port by one pulse without steps.
  void SetOutputs();

  // Pulse output. Every motion runs on a thread of the motion control at raised priority; the job's thread
  // handles its window messages meanwhile. A motion halted by a window brakes to a standstill and goes on
  // from the step where it stood, with a start ramp, once the window lets it.

  // A busy wait on the clock, on whichever thread calls it.
  static void WaitMicroseconds(int64_t duration);
  bool ExecuteXY();
  bool ExecuteZ();
  bool SendPulsesXY(const TDrvCommandRec& command);
  bool SendPulsesZ(const TDrvCommandRec& command);
  // Homing runs; the number of pulses sent.
  int64_t HomeXY();
  int64_t HomeZ();
  // Moves given in motor steps (backlash, jogging); true when the last step was sent.
  bool ChangeToolMoveXY(int32_t dx, int32_t dy);
  bool ChangeToolMoveZ(int32_t dz);
  [[noreturn]] void RaiseFileTooLarge();

  // Stops the job (true) or clears the stop: once stopped, no later command or motion of the job runs,
  // whatever the machine runs now, a move, a homing run or a jog of any sender, brakes to a standstill at
  // once, as in a pause, and no motion of any sender asked for later, also one waiting to start, makes a
  // step until the stop is cleared.
  void SetStopped(bool stopped);
  // This sender jogs in the pause or jog window of jobSender's job: its moves stop when that job is
  // stopped, and run while that job's pause holds the machine.
  void WatchStopOf(TPortSender& jobSender) { FStopFlag = &jobSender.Stopped; }
  // The job watched is stopped, or the machine is.
  bool StopRequested() const;
  // The motions of the program's machine, which windows hold and halt.
  TMotionControl& Motion() { return FServices.motion; }

  TOutputLevels Outputs() const;

  int32_t CurrentIndex = 0;
  int32_t PortOverhead = 0;
  bool Idle = true;
  bool LastDirX = false, LastDirY = false, LastDirZ = false;
  uint8_t DriveEnableX = 0, DriveEnableY = 0, DriveEnableZ = 0;
  uint8_t Aux1State = 0, Aux2State = 0, Aux3State = 0;

  // The Z steps sent in the current job, signed by direction; written to the log only.
  static inline int32_t CommonZ = 0;

 protected:
  // One range's run: the commands Start..Finish (inclusive) in Pass depth passes of ZStep points.
  void GetIndexes(int start, int& finish, int32_t& depth, int32_t& zStep);
  bool IsLastPass() const;
  bool ProcessRange();
  void ExecuteCommandAt(int index);

 private:
  const TManagerConfig& Config() const;
  void Log(const std::string& line) { FServices.log.WriteLine(line); }
  bool NeighbourIsMoveZ(int direction) const;
  bool RunMotorStepMove(uint8_t id, std::initializer_list<int32_t> steps);
  // Runs work as a motion at raised priority; on this thread in test mode or when asked.
  void RunMotion(const std::function<void(const TMotionControl::TWatch&)>& work, bool onThisThread = false);
  // Before each motion: waits while more than allowedHolds windows hold the machine; false once the job
  // is stopped.
  bool MayMove(int allowedHolds);
  // The holds a motion of this sender asked for now runs under: none for the job's own motions; for a jog
  // of a pause window the holds in force, its window's own among them, so that only later ones stop it.
  int HoldsLettingMove() const;
  bool RunPulses(const TDrvCommandRec& command, const TRampSettings& ramp, int64_t base, bool startRamp,
                 bool endRamp, const TLimitWatch& watch);
  int64_t Home(const std::array<bool, 3>& axes, int64_t base, const std::string& timeOutStart);
  void WriteOutputLevels(const TOutputLevels& levels, bool enablesWait, bool auxWait);
  bool LookAheadZStep(int index) const;
  int32_t FileScale() const;
  void PrepareCurrent(bool xy);
  void ExecuteZFrom(const TDrvCommandRec& record, bool prepareAlways);
  void PutOutputs(const TOutputLevels& levels);
  TCutState CutState() const;
  void CaptureCutState(int index);
  void ApplyCapturedCutState(int index);

  TSenderServices FServices;
  bool* FStopFlag = &Stopped;

  // Range and pass variables of the range being run.
  int FStart = 0;
  int FFinish = 0;
  int32_t FZStep = 0;
  int32_t FDepth = 0;
  int32_t FPass = 1;
  bool FBackward = false;
  // Output levels and step delays each command of the range started with in its forward pass, so that
  // backward passes run every motion with the levels and the speed it was cut with, whatever order the
  // output and speed commands come back in.
  int FCutStatesBase = 0;
  std::vector<TCutState> FCutStates;
};

}  // namespace strovex
