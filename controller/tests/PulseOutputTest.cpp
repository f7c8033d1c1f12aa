// Pulse output on the simulated machine: pulse timing, step patterns, ramps, backlash, homing, limit
// switches, output levels, waits and priorities.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "controller/tests/SenderFixture.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// Masks for bits of the port word that each recorded write carries; the tests check a write's word
// against them.
constexpr uint32_t StepXBit = 1u << 0;  // pin 2
constexpr uint32_t EnableXBit = 1u << 2;  // pin 4
constexpr uint32_t EnableYBit = 1u << 5;  // pin 7

// Sets up moves without the ramp, every delay at 60 µs and all drives enabled. With the 3 µs
// pulse, steps in these tests come 63 µs apart unless a test changes the settings.
class PulseOutput : public SenderFixture {
 protected:
  PulseOutput() {
    Config().UseRump = false;
    // Travel, cutting and Z moves all wait the same 60 µs after each pulse, so expected periods do
    // not depend on which delay a move uses.
    sender->TravelDelay = sender->CuttingDelay = sender->ZDelay = 60;
    // Step words then carry the enable bits; tests that clear one drive's level do so after this.
    EnableDrives();
  }

  // Builds the command record the sender acts on next (Execute, SetOutputs) and copies the
  // parameters into its real array.
  void SetCurrent(uint8_t id, std::vector<double> params) {
    TDrvCommandRec record;
    record.Id = id;
    record.Params = TRealArray(params.size());
    for (size_t i = 0; i < params.size(); ++i) record.Params[i] = params[i];
    sender->Current = record;
  }

  // Joins the axes of each step with spaces, as in "X XY X"; Steps() already leaves out writes
  // that move nothing.
  std::string AxesSequence() const {
    std::string text;
    for (const TStepEvent& step : Steps()) text += (text.empty() ? "" : " ") + step.Axes();
    return text;
  }
};

TEST_F(PulseOutput, PulseHoldsTheStepBitsForThePulseWidthThenWaitsTheDelay) {
  // Writes and start positions are counted from here, so the first step's on-write sits at tick 0
  // relative to the expected times.
  Mark();
  EXPECT_TRUE(sender->ChangeToolMoveXY(4, 0));
  // Four steps make eight writes, an on-write and an off-write each.
  ASSERT_EQ(writes.size(), 8u);
  for (size_t k = 0; k < 4; ++k) {
    const TSimWrite& on = writes[2 * k];
    const TSimWrite& off = writes[2 * k + 1];
    // Step k starts at 63k µs (3 µs pulse plus 60 µs wait), e.g. k = 2: on at 126, off at 129.
    EXPECT_EQ(on.tick / TicksPerMicrosecond, 63 * k) << k;
    EXPECT_EQ(off.tick / TicksPerMicrosecond, 63 * k + 3) << k;
    EXPECT_TRUE(on.word & StepXBit);
    EXPECT_FALSE(off.word & StepXBit);
    EXPECT_TRUE(on.word & EnableXBit);
    EXPECT_TRUE(off.word & EnableXBit);
  }
  // The move ends after the last step's wait as well: 4 × 63 = 252 µs.
  EXPECT_EQ(clock.Now() / TicksPerMicrosecond, 4u * 63);
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{4, 0, 0}));
}

// The longer axis steps on every step, and the shorter one joins spread over the move; for (10,
// 3), Y joins on steps 2, 6 and 9. Signs only change directions, so (-3, 10) has the same pattern
// with the axes swapped.
TEST_F(PulseOutput, StepPatternsAndCountsOfSimpleMoves) {
  struct Case {
    int32_t dx, dy;
    std::string axes;
  };
  const std::vector<Case> cases = {
      {10, 3, "X XY X X X XY X X XY X"},
      {5, 5, "XY XY XY XY XY"},
      {4, 0, "X X X X"},
      {0, -3, "Y Y Y"},
      {-3, 10, "Y XY Y Y Y XY Y Y XY Y"},
  };
  for (const Case& c : cases) {
    // Each case starts from the same machine state, so its end position must equal (dx, dy).
    machine.Reset();
    Mark();
    EXPECT_TRUE(sender->ChangeToolMoveXY(c.dx, c.dy));
    EXPECT_EQ(AxesSequence(), c.axes) << c.dx << "," << c.dy;
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{c.dx, c.dy, 0})) << c.dx << "," << c.dy;
  }
}

// A drive-enable level of 0 puts the drive at reduced current: every step word carries it, and the drive
// still steps.
TEST_F(PulseOutput, DrivesAtReducedPowerStillStep) {
  sender->DriveEnableX = 0;
  Mark();
  EXPECT_TRUE(sender->ChangeToolMoveXY(3, 3));
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{3, 3, 0}));
  ASSERT_FALSE(writes.empty());
  for (const TSimWrite& write : writes) {
    // Both on-writes and off-writes are checked, so the X level holds through the whole pulse.
    EXPECT_FALSE(write.word & EnableXBit) << std::hex << write.word;
    EXPECT_TRUE(write.word & EnableYBit) << std::hex << write.word;
  }
}

TEST_F(PulseOutput, RampWaitsOfALongAndAShortMove) {
  Config().UseRump = true;
  // Ramp waits run from base + 5 × 60 = 360 µs down to the base in steps of 60. For 12 steps, the
  // start ramp brings the wait down to 60, there is one more wait at full speed, and the end ramp
  // climbs back to 360. The 6-step move turns back at 180 before reaching full speed.
  Config().CountRumpSteps = 5;  // base 60, increment 60: the ramp starts 300 µs above the base
  struct Case {
    int32_t steps;
    std::vector<int64_t> waits;  // after each step but the last
  };
  const std::vector<Case> cases = {
      {12, {300, 240, 180, 120, 60, 60, 120, 180, 240, 300, 360}},
      {6, {300, 240, 180, 240, 300}},
  };
  for (const Case& c : cases) {
    Mark();
    EXPECT_TRUE(sender->ChangeToolMoveXY(c.steps, 0));
    std::vector<int64_t> expected;
    // Each period is the 3 µs pulse plus the wait that follows it.
    for (int64_t wait : c.waits) expected.push_back(3 + wait);
    EXPECT_EQ(Periods(Steps()), expected) << c.steps;
  }
}

// A pause brakes the move along its path over the ramp (at once without the ramp), the machine stands, and
// Continue goes on from the first step not sent, ramping up from a standing start: every step of the move
// is made once, in its place. Base 60 µs and an increment of 60 µs per segment, 5 segments.
TEST_F(PulseOutput, APauseBrakesOverTheRampAndTheMoveGoesOnWhereItStood) {
  // Counts are in steps; each step is two port writes, an on-write and an off-write.
  struct Case {
    const char* name;
    bool useRamp;
    int32_t segment;
    size_t pauseAfterSteps;
    size_t standstillSteps;
    size_t from;                  // the first period shown
    std::vector<int64_t> periods;  // from there on
  };
  // At full speed, the pause after step 20 costs five braking steps (123 … 363 µs), so the machine
  // stands after step 25. Continue then ramps from 303 µs back down to 63. With segments of two
  // steps, each ramp level lasts two steps, so braking takes nine steps.
  const std::vector<Case> cases = {
      {"at full speed", true, 1, 20, 25, 19, {63, 123, 183, 243, 303, 363, 303, 243, 183, 123, 63, 63}},
      {"in the start ramp: back down the way it came", true, 1, 2, 4, 0, {303, 243, 303, 363, 303, 243, 183, 123, 63}},
      {"in the end ramp: as the move would have ended", true, 1, 36, 39, 33, {63, 123, 183, 243, 303, 363}},
      {"segments of two steps", true, 2, 20, 29, 19, {63, 123, 123, 183, 183, 243, 243, 303, 303, 363, 303, 303}},
      {"without the ramp: at once", false, 1, 20, 20, 18, {63, 63, 63, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().UseRump = c.useRamp;
    Config().CountRumpSteps = 5;
    Config().RumpSegment = c.segment;
    // Resets positions and the previous case's pause hook and flags, so that PauseAt fires again
    // in this case.
    machine.Reset();
    ClearPause();
    Mark();
    // Write 2n is the off-write of step n, so the pause starts right after that step is complete.
    PauseAt(2 * c.pauseAfterSteps);
    EXPECT_TRUE(sender->ChangeToolMoveXY(40, 0));
    EXPECT_EQ(standstill, 2 * c.standstillSteps);
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{40, 0, 0}));
    const std::vector<TStepEvent> steps = Steps();
    ASSERT_EQ(steps.size(), 40u);
    for (const TStepEvent& step : steps) EXPECT_EQ(step.Axes(), "X");
    const std::vector<int64_t> periods = Periods(steps);
    // Guards the slice below against a case whose window runs past the recorded periods.
    ASSERT_GE(periods.size(), c.from + c.periods.size());
    EXPECT_EQ(std::vector<int64_t>(periods.begin() + static_cast<std::ptrdiff_t>(c.from),
                                   periods.begin() + static_cast<std::ptrdiff_t>(c.from + c.periods.size())),
              c.periods);
  }
}

TEST_F(PulseOutput, APausedHomingBrakesAndHomesOnFromWhereItStood) {
  Config().UseRump = true;
  Config().CountRumpSteps = 3;
  // Z starts 20 steps above its switch, with a 3-step ramp.
  machine.SetPosition(2, 20);
  Mark();
  // Paused after step 10, three braking steps (123, 183, 243 µs) leave Z standing after step 13.
  // It then ramps back up (183, 123, 63) and homes on; HomeZ still returns all 20 steps.
  PauseAt(2 * 10);
  EXPECT_EQ(sender->HomeZ(), 20);
  EXPECT_EQ(standstill, 2u * 13);
  EXPECT_EQ(machine.Axis(2).position, 0);
  const std::vector<int64_t> periods = Periods(Steps());
  ASSERT_EQ(periods.size(), 19u);
  EXPECT_EQ(std::vector<int64_t>(periods.begin(), periods.begin() + 16),
            (std::vector<int64_t>{183, 123, 63, 63, 63, 63, 63, 63, 63, 63, 123, 183, 243, 183, 123, 63}));
}

TEST_F(PulseOutput, PortOverheadIsTakenOffEveryStepDelay) {
  // The delay after each pulse is 60 − 10 = 50 µs, so the period is 3 + 50 = 53 µs.
  sender->PortOverhead = 10;
  Mark();
  sender->ChangeToolMoveXY(3, 0);
  EXPECT_EQ(Periods(Steps()), (std::vector<int64_t>{53, 53}));
}

TEST_F(PulseOutput, CalibrateMeasuresTheDurationOfOneLimitRead) {
  // Each port read costs 2 µs on the simulated machine, and that is what Calibrate stores as
  // PortOverhead.
  machine.SetAccessCost(2 * TicksPerMicrosecond);
  sender->Calibrate();
  EXPECT_EQ(sender->PortOverhead, 2);
  EXPECT_EQ(priority.Effective(), TPriorityLevel::High);
}

TEST_F(PulseOutput, BacklashStepsBeforeTheFirstMoveAndOnReversalOnly) {
  Config().UseBacklashCompensation = true;
  // 0.05 mm × 1600 steps per mm = 80 steps; 0.025 mm gives 40.
  Config().bc_X = 0.05;   // 80 steps at 1600 steps per mm
  Config().bc_Y = 0.025;  // 40 steps
  struct Case {
    int32_t dx, dy;
    std::vector<std::string> logged;
  };
  // (10, -10) reverses both axes: X from negative to positive adds +80, and Y from positive to
  // negative adds -40.
  const std::vector<Case> cases = {
      {100, 0, {"[DUMP] BACKLASH - MoveXY 80, 0"}},  // both axes start in the homing direction
      {50, 0, {}},
      {0, 30, {"[DUMP] BACKLASH - MoveXY 0, 40"}},  // dx = 0 leaves X's direction alone
      {-20, 0, {"[DUMP] BACKLASH - MoveXY -80, 0"}},
      {-5, 10, {}},
      {10, -10, {"[DUMP] BACKLASH - MoveXY 80, -40"}},
  };
  // Running totals of the commanded moves; the tool must end at these however many backlash steps
  // the motor made.
  int64_t commandedX = 0, commandedY = 0;
  for (const Case& c : cases) {
    log.lines.clear();
    ASSERT_TRUE(sender->ChangeToolMoveXY(c.dx, c.dy));
    EXPECT_EQ(log.lines, c.logged) << c.dx << "," << c.dy;
    commandedX += c.dx;
    commandedY += c.dy;
    // The drive's play: after a positive move the tool sits one backlash behind the motor.
    const int64_t toolX = machine.Axis(0).position - (sender->LastDirX ? 80 : 0);
    const int64_t toolY = machine.Axis(1).position - (sender->LastDirY ? 40 : 0);
    EXPECT_EQ(toolX, commandedX);
    EXPECT_EQ(toolY, commandedY);
  }
}

TEST_F(PulseOutput, ZBacklashAndZMovesWithoutSteps) {
  Config().UseBacklashCompensation = true;
  // 0.01 mm × 1600 = 16 steps, added before the first positive move, so the motor ends at 116.
  Config().bc_Z = 0.01;  // 16 steps
  EXPECT_TRUE(sender->ChangeToolMoveZ(100));
  EXPECT_EQ(machine.Axis(2).position, 116);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "[DUMP] BACKLASH - MoveZ 16"), log.lines.end());

  log.lines.clear();
  Mark();
  // A zero Z move returns false and sends nothing. It keeps the last direction, so the next move's
  // backlash is judged as before, and logs only the common Z.
  EXPECT_FALSE(sender->ChangeToolMoveZ(0));
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(sender->LastDirZ);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[DUMP] From ChangeToolMoveZ commonZ = 116 PPR = 1600"}));
}

TEST_F(PulseOutput, HomingRunsEachAxisToItsSwitch) {
  // X starts 100 steps from its switch and Y 50, so HomeXY returns the larger count, 100.
  machine.SetPosition(0, 100);
  machine.SetPosition(1, 50);
  sender->DriveEnableX = sender->DriveEnableY = 0;
  // Set beforehand so the test shows that homing clears them.
  sender->LastDirX = sender->LastDirY = true;
  EXPECT_EQ(sender->HomeXY(), 100);
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(sender->DriveEnableX, 1);
  EXPECT_EQ(sender->DriveEnableY, 1);
  EXPECT_FALSE(sender->LastDirX);  // the next positive move takes up the backlash
  EXPECT_FALSE(sender->LastDirY);

  machine.SetPosition(2, 30);
  sender->DriveEnableZ = 0;
  sender->LastDirZ = true;
  EXPECT_EQ(sender->HomeZ(), 30);
  EXPECT_EQ(machine.Axis(2).position, 0);
  EXPECT_EQ(sender->DriveEnableZ, 1);
  EXPECT_FALSE(sender->LastDirZ);
}

TEST_F(PulseOutput, HomingWithTheSwitchesAlreadyActiveSendsNoPulse) {
  Mark();
  // Both axes start at their switches, so each homing returns 0 steps.
  EXPECT_EQ(sender->HomeXY(), 0);
  EXPECT_EQ(sender->HomeZ(), 0);
  EXPECT_TRUE(writes.empty());
}

TEST_F(PulseOutput, HomingRampsUpAtTheStartOnly) {
  Config().UseRump = true;
  Config().CountRumpSteps = 3;
  machine.SetPosition(2, 8);
  Mark();
  EXPECT_EQ(sender->HomeZ(), 8);
  // Eight steps give seven periods: the ramp down 183, 123, 63 at the start, then full speed to
  // the switch with no braking.
  EXPECT_EQ(Periods(Steps()), (std::vector<int64_t>{3 + 180, 3 + 120, 3 + 60, 63, 63, 63, 63}));
}

TEST_F(PulseOutput, HomingTimesOutAfterTheMostPulses) {
  // X starts 1000 steps away, far past this limit of 10 homing pulses.
  Config().cMaxHomePulses = 10;
  machine.SetPosition(0, 1000);
  try {
    sender->HomeXY();
    FAIL() << "no time-out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Time out! Was make 10 pulses with revers directions by X and Y axis but X limit switch = 0 and "
                 "Y limit switch = 1 !!!");
  }
  // X has stepped 11 times when the error is thrown, and Y stays at its switch, as the message
  // shows.
  EXPECT_EQ(machine.Axis(0).position, 1000 - 11);
  machine.SetPosition(2, 1000);
  try {
    sender->HomeZ();
    FAIL() << "no time-out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Time out! Was make 10 pulses with revers directions by Zaxis but Z limit switch is 0");
  }
  // After both failures the priority is back at High.
  EXPECT_EQ(priority.Effective(), TPriorityLevel::High);
}

TEST_F(PulseOutput, StopDuringZHomingSendsNoXYHomingStep) {
  machine.SetPosition(0, 50);
  machine.SetPosition(1, 50);
  machine.SetPosition(2, 100);
  Mark();
  // Write 2 is the off-write of the first step, which is a Z step because Z homes first in
  // cmdHome.
  PauseAt(2, [this] { sender->Stopped = true; });  // STOP confirmed in a pause after the first Z step
  SetCurrent(cmdHome, {});
  sender->Execute();
  // The stop ends homing after one Z step, and X and Y never move.
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{50, 50, 99}));
}

TEST_F(PulseOutput, TestModeShowsTwoBoxesPerPulseAndSkipsHoming) {
  // In test mode, homing reports 0 steps and touches the port not at all, and each pulse shows a
  // box before its on-write and before its off-write.
  Config().UseTestMode = true;
  machine.SetPosition(0, 10);
  Mark();
  EXPECT_EQ(sender->HomeXY(), 0);
  EXPECT_EQ(sender->HomeZ(), 0);
  EXPECT_TRUE(writes.empty());
  sender->ChangeToolMoveXY(2, 0);
  EXPECT_EQ(prompts.testBoxes, (std::vector<std::string>{"This pause before pulse on", "This pause before pulse off",
                                                         "This pause before pulse on", "This pause before pulse off"}));
}

// The switches sit at position 0, so negative moves head toward them. createException makes a stop
// there an exception; testMode lets the move run on past the switch; done is the move's return
// value.
TEST_F(PulseOutput, LimitSwitchesStopOrFailOnlyMovesTowardThem) {
  struct Case {
    const char* name;
    int axis;
    int64_t start;
    int32_t move;
    bool createException, testMode;
    bool done, fails;
    int64_t end;
  };
  const std::vector<Case> cases = {
      {"X toward its switch stops there", 0, 5, -10, false, false, false, false, 0},
      {"X away from an active switch goes on", 0, 0, 10, true, false, true, false, 10},
      {"X toward its switch fails the job", 0, 5, -10, true, false, false, true, 0},
      {"test mode only watches", 0, 5, -10, true, true, true, false, -5},
      {"Y toward its switch stops there", 1, 3, -10, false, false, false, false, 0},
      {"a lift stops at the Z switch", 2, 5, -10, false, false, false, false, 0},
      {"a lift fails at the Z switch", 2, 5, -10, true, false, false, true, 0},
      {"a plunge leaves the switch homing left active", 2, 0, 10, true, false, true, false, 10},
  };
  // Limits are checked while moving, which is what makes a move stop or fail at a switch.
  Config().CheckLimitThenDrawing = true;
  for (const Case& c : cases) {
    machine.Reset();
    machine.SetPosition(c.axis, c.start);
    Config().CreateExceptionIfLimitsOn = c.createException;
    Config().UseTestMode = c.testMode;
    bool done = false, failed = false;
    try {
      // Z goes through ChangeToolMoveZ; X and Y cases move just their own axis.
      done = c.axis == 2 ? sender->ChangeToolMoveZ(c.move)
                         : sender->ChangeToolMoveXY(c.axis == 0 ? c.move : 0, c.axis == 1 ? c.move : 0);
    } catch (const std::runtime_error& error) {
      failed = true;
      EXPECT_STREQ(error.what(), "The plotter file is too large to be compleated! ()") << c.name;
    }
    EXPECT_EQ(done, c.done) << c.name;
    EXPECT_EQ(failed, c.fails) << c.name;
    EXPECT_EQ(machine.Axis(c.axis).position, c.end) << c.name;
  }
}

TEST_F(PulseOutput, OutputCommandsPutTheirLevelsOnThePinsTheSettingsName) {
  // Pin 16 is not in the default inverted set, and pin 1 is.
  Config().pinAux1 = 16;  // not inverted
  Config().pinAux3 = 1;   // inverted
  Rewire();
  // All drives start disabled, so each case shows just what its command changes. Later cases
  // inherit the levels set by earlier ones.
  sender->DriveEnableX = sender->DriveEnableY = sender->DriveEnableZ = 0;
  struct Case {
    uint8_t id;
    std::vector<double> params;
    std::array<bool, 3> enabled;
    std::array<bool, 3> aux;
    int64_t wait;
  };
  const std::vector<Case> cases = {
      {cmdPowerXYZ, {1, 0, 1}, {true, false, true}, {false, false, false}, 50},
      {cmdPowerY, {1}, {true, true, true}, {false, false, false}, 50},
      {cmdPowerZ, {0}, {true, true, false}, {false, false, false}, 50},
      {cmdAux1, {1}, {true, true, false}, {true, false, false}, 70},
      {cmdAux3, {1}, {true, true, false}, {true, false, true}, 70},
      {cmdAux2, {1}, {true, true, false}, {true, true, true}, 70},
      {cmdAux1, {0}, {true, true, false}, {false, true, true}, 70},
      {cmdPowerX, {0}, {false, true, false}, {false, true, true}, 50},
  };
  // Aux commands wait this 70 µs after their pulse; the power commands wait 50 µs, as the cases
  // expect.
  Config().AuxDelay = 70;
  for (const Case& c : cases) {
    SetCurrent(c.id, c.params);
    const uint64_t before = clock.Now();
    Mark();
    sender->SetOutputs();
    // An output command is one pulse of two writes with no step bits, so no axis moves.
    ASSERT_EQ(writes.size(), 2u);  // one pulse without steps
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{0, 0, 0}));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(machine.Axis(i).fullPower, c.enabled[static_cast<size_t>(i)]) << GetCommandById(c.id).Name << i;
      EXPECT_EQ(machine.Aux(i), c.aux[static_cast<size_t>(i)]) << GetCommandById(c.id).Name << i;
    }
    // Elapsed time is the 3 µs pulse plus the command's wait, e.g. 3 + 70 for an aux command.
    EXPECT_EQ((clock.Now() - before) / TicksPerMicrosecond, static_cast<uint64_t>(3 + c.wait));
  }
  // Pin 17 (Z enable) is inverted: its bit is clear while the drive is enabled.
  SetCurrent(cmdPowerZ, {1});
  Mark();
  sender->SetOutputs();
  EXPECT_EQ(writes.back().word & (1u << 19), 0u);
}

TEST_F(PulseOutput, InvertedStepPinsStayIdleInOutputPulsesAndInHomingOfOtherAxes) {
  // Pin 14 is inverted by default, and Aux2 is moved off it so that the two do not share a pin.
  Config().pinStepX = 14;  // inverted by default: its idle level is a set bit
  Config().pinAux2 = 0;    // off its default pin 14; pin 0 has no bit
  Rewire();
  // Neither the aux pulse nor the Z homing may put X's inverted step pin at its active level; X's
  // step count stays 0.
  SetCurrent(cmdAux1, {1});
  sender->SetOutputs();
  machine.SetPosition(2, 3);
  EXPECT_EQ(sender->HomeZ(), 3);
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(machine.Axis(0).steps, 0u);
}

TEST_F(PulseOutput, PrepareDataBeforeSendKeepsTheInputBitsOfThePort) {
  // The port reports these input bits; with the setting on, each write keeps them, and with it
  // off, those bits are written as 0.
  machine.SetInputBits(0xA5F0C700u);
  for (bool prepare : {true, false}) {
    Config().prepareDataBeforeSend = prepare;
    Mark();
    sender->ChangeToolMoveXY(2, 1);
    ASSERT_FALSE(writes.empty());
    for (const TSimWrite& write : writes)
      EXPECT_EQ(write.word & 0xFFF0C700u, prepare ? 0xA5F0C700u : 0u) << std::hex << write.word;
    // The first write's output bits are the same whichever setting is used.
    EXPECT_EQ(writes[0].word & 0x000F00FFu, StepXBit | (1u << 1) | (1u << 4) | EnableXBit | (1u << 5) |
                                                (1u << 17) | (1u << 16));
  }
}

TEST_F(PulseOutput, WaitsTakeTheirTimeWhatever) {
  struct Case {
    const char* name;
    bool use100, realTime;
    int64_t duration;
    uint64_t pollStepMicros;
  };
  // Each wait takes exactly its duration on the virtual clock, whether it is short, split into
  // passes, at real-time priority or using all of the processor.
  const std::vector<Case> cases = {
      {"a short wait", false, false, 4095, 0},
      {"a long wait in passes", false, false, 9000, 1000},
      {"at real-time priority", false, true, 40000, 1000},
      {"all of the processor", true, false, 9000, 1000},
      {"zero wait", false, false, 0, 0},
      {"negative wait", false, false, -5, 0},
  };
  for (const Case& c : cases) {
    Config().Use100ProcentOfProc = c.use100;
    Config().useRealTimePriority = c.realTime;
    clock.SetPollStep(c.pollStepMicros * TicksPerMicrosecond);
    const uint64_t before = clock.Now();
    sender->WaitMicroseconds(c.duration);
    // A negative duration takes no time, just as zero does.
    EXPECT_EQ((clock.Now() - before) / TicksPerMicrosecond, static_cast<uint64_t>(std::max<int64_t>(c.duration, 0)))
        << c.name;
  }
}

// The step loop runs on a thread of its own: the job's thread handles its window messages while the machine
// moves, however short its steps, and a pause asked for there halts the move, with or without every cycle
// of the processor for the motors. The move waits at its first step, for at most 20 seconds, until the job's
// thread has paused it.
TEST_F(PulseOutput, TheJobsThreadAnswersWhileTheMachineMoves) {
  for (const bool use100 : {false, true}) {
    SCOPED_TRACE(use100 ? "all of the processor" : "default");
    Config().Use100ProcentOfProc = use100;
    machine.Reset();
    Mark();
    std::atomic<bool> held{false};
    // The first write blocks the step thread for up to 20 s, until the job's thread has held the
    // motion, so the hold lands at the first step.
    machine.OnWrite([&](const TSimWrite& write) {
      writes.push_back(write);
      if (writes.size() > 1) return;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!held && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    bool released = false;
    pump.onWait = [&] {
      // The first wait during the move holds it; once the motion stands, X must be at most one
      // step along, and the motion is released.
      if (!held && motion.Running()) {
        motion.Hold();
        held = true;
      } else if (held && !released && !motion.Running()) {
        released = true;
        EXPECT_LE(machine.Axis(0).position, 1) << "the move did not halt";
        motion.Release();
      }
    };
    // 100000 steps: the move continues after the release and makes every step.
    EXPECT_TRUE(sender->ChangeToolMoveXY(100000, 0));
    EXPECT_TRUE(released);
    EXPECT_EQ(machine.Axis(0).position, 100000);
  }
}

TEST_F(PulseOutput, AStopEndsTheMoveAtItsNextStepWithOrWithoutAllOfTheProcessor) {
  for (const bool use100 : {false, true}) {
    SCOPED_TRACE(use100 ? "all of the processor" : "default");
    Config().Use100ProcentOfProc = use100;
    sender->Stopped = false;
    ClearPause();
    machine.Reset();
    Mark();
    // Write 7 is the on-write of step 4, so the stop lands in the middle of that pulse.
    PauseAt(7, [this] { sender->Stopped = true; });
    EXPECT_FALSE(sender->ChangeToolMoveXY(10, 0));
    // With the ramp off, the move ends after its off-write: 8 writes and X at 4. The move returns
    // false.
    EXPECT_EQ(machine.Axis(0).position, 4);  // the pulse under way ends; no ramp to brake over
    EXPECT_EQ(standstill, 8u);
  }
}

// A jog in the pause window runs once the job's move stands, while the pause holds the machine, and stops
// when the job is stopped. Each motion raises the priority of its own thread and sets it back.
TEST_F(PulseOutput, JogInsideAPauseRunsOnceTheMoveStandsAndWatchesTheJobsStopFlag) {
  std::unique_ptr<TPortSender> jog = MakeSender();
  // The jog sender stops when the job's sender is stopped, as the end of this test shows.
  jog->WatchStopOf(*sender);
  jog->DriveEnableX = 1;
  jog->TravelDelay = 5000;
  Mark();
  bool jogged = false;
  // The pause follows the first step's off-write. The jog's two steps and the job's remaining two
  // leave X at 1 + 2 + 2 = 5.
  PauseAt(2, [&] {
    EXPECT_EQ(machine.Axis(0).position, 1);
    EXPECT_TRUE(jog->ChangeToolMoveXY(2, 0));
    jogged = true;
  });
  priorityBackend.applied.clear();
  EXPECT_TRUE(sender->ChangeToolMoveXY(3, 0));
  EXPECT_TRUE(jogged);
  EXPECT_EQ(machine.Axis(0).position, 5);
  // Three pairs are recorded, each raising to Highest and returning to High.
  EXPECT_EQ(priorityBackend.applied, (std::vector<TPriorityLevel>{TPriorityLevel::Highest, TPriorityLevel::High,
                                                                   TPriorityLevel::Highest, TPriorityLevel::High,
                                                                   TPriorityLevel::Highest, TPriorityLevel::High}));

  sender->Stopped = true;
  Mark();
  // With the job stopped, the jog returns false and writes nothing.
  EXPECT_FALSE(jog->ChangeToolMoveXY(2, 0));
  EXPECT_TRUE(writes.empty());
}

TEST_F(PulseOutput, RealTimeSettingRaisesToTheRealTimeLevel) {
  Config().useRealTimePriority = true;
  priorityBackend.applied.clear();
  sender->ChangeToolMoveXY(1, 0);
  // Real-time priority is applied for the move, then the level goes back to High.
  EXPECT_EQ(priorityBackend.applied, (std::vector<TPriorityLevel>{TPriorityLevel::RealTime, TPriorityLevel::High}));
}

}  // namespace
}  // namespace strovex
