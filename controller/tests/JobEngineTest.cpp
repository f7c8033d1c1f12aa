// Whole jobs on the simulated machine: speeds, ranges, depth passes, outputs, stops, tool changes and the
// wrapped errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "controller/TChangeToolJog.h"
#include "controller/tests/SenderFixture.h"
#include "jobs/JobCommandTable.h"
#include "platform/LogEscape.h"

namespace strovex {
namespace {

// 40 points per mm, 1600 steps per mm: one point is 40 steps. Travel 60 µs, cutting 122 µs and Z 310 µs
// between steps, so step periods are 63, 125 and 313 µs with the 3 µs pulse.
const std::string Header =
    "PointsPerMm 40\r\n"
    "MaxSpeedTravelXY 10\r\n"
    "MaxSpeedCuttingXY 5\r\n"
    "MaxSpeedZ 2\r\n"
    "PowerXYZ 1,1,1\r\n"
    "Home\r\n";

class JobEngine : public SenderFixture {
 protected:
  JobEngine() { Config().UseRump = false; }

  std::string Run(const std::string& text) {
    path = WriteJob("job.kf", text);
    Mark();
    sender->ProcessFile(path);
    return path;
  }

  std::string RunFailing(const std::string& text) {
    try {
      Run(text);
    } catch (const std::exception& error) {
      return error.what();
    }
    ADD_FAILURE() << "the job did not fail";
    return {};
  }

  // The step counts of the Z moves, from the diagnostic lines.
  std::vector<int> ZMoves() const {
    std::vector<int> moves;
    const std::string prefix = "[DUMP] MoveZ ";
    for (const std::string& line : log.lines)
      if (line.rfind(prefix, 0) == 0) moves.push_back(std::stoi(line.substr(prefix.size())));
    return moves;
  }

  // The machine's motions as runs of equal steps: "X+x80 Y-x40 Z+x400", diagonal steps as "X+Y+".
  std::string Motions() const {
    std::string text, last;
    int count = 0;
    auto flush = [&] {
      if (count) text += (text.empty() ? "" : " ") + last + "x" + std::to_string(count);
    };
    for (const TStepEvent& step : Steps()) {
      std::string token;
      for (size_t i = 0; i < 3; ++i)
        if (step.moves[i] != 0) token += std::string(1, "XYZ"[i]) + (step.moves[i] > 0 ? "+" : "-");
      if (token != last) {
        flush();
        last = token;
        count = 0;
      }
      ++count;
    }
    flush();
    return text;
  }

  // Periods between consecutive X steps number first .. last (inclusive of the step after).
  std::vector<int64_t> XPeriods(size_t first, size_t last) const {
    std::vector<uint64_t> times;
    for (const TStepEvent& step : Steps())
      if (step.moves[0] != 0) times.push_back(step.micros);
    std::vector<int64_t> periods;
    for (size_t i = first; i < last && i + 1 < times.size(); ++i)
      periods.push_back(static_cast<int64_t>(times[i + 1] - times[i]));
    return periods;
  }

  void ExpectIdleAfterTheJob() {
    EXPECT_TRUE(sender->Idle);
    EXPECT_FALSE(prompts.busy);
    EXPECT_EQ(priority.Effective(), TPriorityLevel::High);
  }

  std::string path;
};

TEST_F(JobEngine, TravelAndCuttingSpeedsAroundAPlunge) {
  Run(Header + "MoveXY 1,0\r\nMoveZ 10\r\nMoveXY 1,0\r\nMoveZ -10\r\nMoveXY 1,0\r\n");
  EXPECT_EQ(Motions(), "X+x40 Z+x400 X+x40 Z-x400 X+x40");
  EXPECT_EQ(XPeriods(0, 39), std::vector<int64_t>(39, 63));
  EXPECT_EQ(XPeriods(40, 79), std::vector<int64_t>(39, 125));
  EXPECT_EQ(XPeriods(80, 119), std::vector<int64_t>(39, 63));
  std::vector<uint64_t> zTimes;
  for (const TStepEvent& step : Steps())
    if (step.moves[2] != 0) zTimes.push_back(step.micros);
  ASSERT_EQ(zTimes.size(), 800u);
  EXPECT_EQ(zTimes[1] - zTimes[0], 313u);
  EXPECT_EQ(zTimes[799] - zTimes[798], 313u);
  EXPECT_EQ(sender->ZPos, 0);
  ExpectIdleAfterTheJob();
}

TEST_F(JobEngine, DepthPassesRunOddManyTimesAlternatingDirection) {
  struct Case {
    const char* depth;
    const char* zStep;
    std::vector<int> zMoves;
    std::string motions;
  };
  const std::vector<Case> cases = {
      {"40", "0.5", {400, 800, 800, -2000},  // n = 2: three passes, the third at full depth already
       "X+Y+x40 Z+x1200 X+x80 Y+x80 Z+x800 Y-x80 X-x80 X+x80 Y+x80 Z-x2000 X+x40"},
      {"30", "0.5", {400, 800, 400, -1600},  // n = rounded 1.5 = 2: plunge 20, then 10, then none
       "X+Y+x40 Z+x1200 X+x80 Y+x80 Z+x400 Y-x80 X-x80 X+x80 Y+x80 Z-x1600 X+x40"},
      {"10", "0.5", {400, 400, -800}, "X+Y+x40 Z+x800 X+x80 Y+x80 Z-x800 X+x40"},  // one pass of the depth
      {"100", "0.5", {400, 800, 800, 800, 800, 800, -4400},  // n = 5: cached plunges of passes 3 and 5 count
       "X+Y+x40 Z+x1200 X+x80 Y+x80 Z+x800 Y-x80 X-x80 Z+x800 X+x80 Y+x80 Z+x800 Y-x80 X-x80 Z+x800 X+x80 "
       "Y+x80 Z-x4400 X+x40"},
      // Depth / step rounds down to an odd count: the passes still reach the full depth, none deeper than a
      // step, and the lift ends where the job started.
      {"25", "0.5", {400, 800, 200, -1400},
       "X+Y+x40 Z+x1200 X+x80 Y+x80 Z+x200 Y-x80 X-x80 X+x80 Y+x80 Z-x1400 X+x40"},
      {"65", "0.5", {400, 800, 800, 800, 200, -3000},
       "X+Y+x40 Z+x1200 X+x80 Y+x80 Z+x800 Y-x80 X-x80 Z+x800 X+x80 Y+x80 Z+x200 Y-x80 X-x80 X+x80 Y+x80 "
       "Z-x3000 X+x40"},
      {"40", "0", {400, 1600, -2000}, "X+Y+x40 Z+x2000 X+x80 Y+x80 Z-x2000 X+x40"},
  };
  for (const Case& c : cases) {
    machine.Reset();
    log.lines.clear();
    const int lift = std::stoi(c.depth) + 10;
    Run(Header + "MoveXY 1,1\r\nMoveZ 10\r\nZStep " + c.zStep + "\r\nMoveZ " + c.depth +
        "\r\nMoveXY 2,0\r\nMoveXY 0,2\r\nMoveZ -" + std::to_string(lift) + "\r\nMoveXY 1,0\r\n");
    const std::string name = std::string("depth ") + c.depth + " step " + c.zStep;
    EXPECT_EQ(ZMoves(), c.zMoves) << name;
    EXPECT_EQ(Motions(), c.motions) << name;
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{160, 120, 0})) << name;
    EXPECT_EQ(sender->ZPos, 0) << name;
    // The tool is up again: the last move runs at travel speed.
    const std::vector<int64_t> last = XPeriods(0, SIZE_MAX);
    ASSERT_GE(last.size(), 39u) << name;
    EXPECT_EQ(std::vector<int64_t>(last.end() - 39, last.end()), std::vector<int64_t>(39, 63)) << name;
  }
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "[DUMP] MoveZ 400  (0.25)- rParans[0] =   10 - CommonZ = 400)");
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "[DUMP] Before finall MoveZ (direct) commonZ = 2000"),
            log.lines.end());
}

TEST_F(JobEngine, BackwardPassesCutWithTheOutputLevelsOfTheForwardPass) {
  Run(Header +
      "MoveXY 1,1\r\nMoveZ 10\r\nZStep 0.5\r\nMoveZ 40\r\nAux1 1\r\nMoveXY 2,0\r\nMoveXY 0,2\r\nAux1 0\r\n"
      "MoveZ -50\r\n");
  int cuttingSteps = 0;
  std::array<int64_t, 3> previous = startPositions;
  for (const TSimWrite& write : writes) {
    const bool xyStep = write.positions[0] != previous[0] || write.positions[1] != previous[1];
    previous = write.positions;
    if (!xyStep || write.positions[2] <= 400) continue;
    ++cuttingSteps;
    EXPECT_TRUE(ReadPin(write.word, Config().pinAux1)) << "a cut with Aux1 off at " << write.tick;
  }
  EXPECT_EQ(cuttingSteps, 3 * 160);
  EXPECT_FALSE(machine.Aux(0));
  EXPECT_EQ(machine.Axis(2).position, 0);
}

TEST_F(JobEngine, BackwardPassesCutEachSegmentAtTheSpeedOfTheForwardPass) {
  // Cutting at 5 mm/s (period 125 µs) along X, at 2.5 mm/s (period 250 µs) along Y.
  Run(Header +
      "MoveXY 1,1\r\nMoveZ 10\r\nZStep 0.5\r\nMoveZ 40\r\nMaxSpeedCuttingXY 5\r\nMoveXY 2,0\r\n"
      "MaxSpeedCuttingXY 2.5\r\nMoveXY 0,2\r\nMaxSpeedCuttingXY 5\r\nMoveZ -50\r\n");
  int checked = 0;
  int lastKey = -1;
  uint64_t lastTick = 0;
  std::array<int64_t, 3> previous = startPositions;
  for (const TSimWrite& write : writes) {
    const int64_t dx = write.positions[0] - previous[0], dy = write.positions[1] - previous[1];
    const bool zStep = write.positions[2] != previous[2];
    previous = write.positions;
    if (zStep) lastKey = -1;
    if (dx == 0 && dy == 0) continue;
    if (write.positions[2] <= 400) continue;
    // One key per axis and direction; periods are compared between steps of the same segment only.
    const int key = dx != 0 ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
    if (key == lastKey) {
      ++checked;
      EXPECT_EQ((write.tick - lastTick) / TicksPerMicrosecond, key < 2 ? 125u : 250u) << "step at " << write.tick;
    }
    lastKey = key;
    lastTick = write.tick;
  }
  EXPECT_GE(checked, 6 * 79);
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{120, 120, 0}));
}

TEST_F(JobEngine, ZStepInTheRangeOfTheScaleCommandUsesTheFilesScale) {
  Run("PointsPerMm 40\r\nMaxSpeedZ 2\r\nPowerXYZ 1,1,1\r\nZStep 0.5\r\nMoveZ 40\r\nMoveXY 2,0\r\nMoveZ -40\r\n");
  EXPECT_EQ(ZMoves(), (std::vector<int>{800, 800, -1600}));
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{80, 0, 0}));
}

TEST_F(JobEngine, RangesWithAZStepButNoPlungeOrNoLiftEnd) {
  const std::string withoutHome = Header.substr(0, Header.size() - std::string("Home\r\n").size());
  machine.SetPosition(2, 100);
  Run(withoutHome + "ZStep 0.5\r\nMoveXY 1,0\r\nHomeZ\r\n");  // one pass, and its homing runs
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{40, 0, 0}));

  machine.Reset();
  log.lines.clear();
  Run(Header + "ZStep 0.5\r\nMoveZ 40\r\nMoveXY 1,0\r\n");  // the lift is missing: no endless passes
  EXPECT_EQ(ZMoves(), std::vector<int>{800});
  EXPECT_EQ(Motions(), "Z+x800 X+x40 X-x40");
  ExpectIdleAfterTheJob();
}

TEST_F(JobEngine, MoveZZeroIsNeitherAPlungeNorALift) {
  Run(Header + "MoveZ 0\r\nMoveXY 1,0\r\nMoveZ 0\r\n");
  EXPECT_TRUE(ZMoves().empty());
  EXPECT_EQ(Motions(), "X+x40");
  EXPECT_EQ(XPeriods(0, 39), std::vector<int64_t>(39, 63));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(JobEngine, XYMovesRampOnlyAtEndsBesideZMovesInThatMode) {
  Config().UseRump = true;
  Config().UseZRamp = false;
  Config().CountRumpSteps = 3;
  Config().BeforeMoveZRampMode = true;
  Run(Header + "MoveZ 10\r\nMoveXY 1,0\r\nMoveXY 1,0\r\nMoveXY 1,0\r\nMoveZ -10\r\n");
  // Cutting delay 122, increment 122: the first move ramps up at its start only, the middle one runs at the
  // base delay throughout, the last ramps down at its end only.
  const std::vector<int64_t> periods = XPeriods(0, 119);
  ASSERT_EQ(periods.size(), 119u);
  EXPECT_EQ(std::vector<int64_t>(periods.begin(), periods.begin() + 4), (std::vector<int64_t>{369, 247, 125, 125}));
  EXPECT_EQ(std::vector<int64_t>(periods.begin() + 36, periods.begin() + 80), std::vector<int64_t>(44, 125));
  EXPECT_EQ(std::vector<int64_t>(periods.end() - 4, periods.end()), (std::vector<int64_t>{125, 247, 369, 491}));
}

TEST_F(JobEngine, JobWithoutCommandsRunsNothing) {
  Run("REM only comments\r\n\r\nrem x, y\r\nREM\r\n");
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(prompts.warnings.empty());
  ExpectIdleAfterTheJob();
}

TEST_F(JobEngine, ErrorsNameTheJobFileWithItsControlCharactersEscaped) {
  // The message goes into the log and onto the error page: a name must not break or forge a line.
  const std::string name = "evil\nname\x1b[2J.kf";
  const std::string escaped = EscapeForLog(folder + "/" + name);
  const std::vector<std::string> texts = {
      "PointsPerMm 40\r\nBogus 1\r\n",               // the reader
      "PointsPerMm 40\r\nMoveXY 1,0\r\nMoveZ -10\r\n",  // the range scan
      "MoveXY 1,0\r\n",                                // a command
  };
  for (const std::string& text : texts) {
    const std::string path = WriteJob(name, text);
    std::string message;
    try {
      sender->ProcessFile(path);
      ADD_FAILURE() << "the job did not fail";
    } catch (const std::exception& error) {
      message = error.what();
    }
    EXPECT_NE(message.find("\"" + escaped + "\""), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
    EXPECT_EQ(message.find(folder + "/evil\n"), std::string::npos) << message;
  }
}

TEST_F(JobEngine, ErrorsLeaveTheJobFailedWithTheWrappedMessage) {
  const std::string file = folder + "/job.kf";
  const std::string processing = "Error processing (file \"" + file + "\")\r\nError: ";
  const std::string scanning = "Error GetIndexes (file \"" + file + "\")\r\nError: ";
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"MoveXY 1,0\r\n",
       processing +
           "Error processing comand Command: MoveXY\r\nParams: 1,0\r\nDelay: 0\r\n\r\n"
           "Uncorrect position of PointsPerMm command or it not exist in file!"},
      {"PointsPerMm 40\r\nMoveXY 1,0\r\nMoveZ -10\r\n",
       scanning + "MoveZ <Up> founded but not found before it MoveZ <Down>"},
      {"PointsPerMm 40\r\nZStep -0.5\r\nMoveZ 40\r\nMoveZ -40\r\n",
       scanning + "ZStep -0.5 is negative: the depth step of a cut must be 0 or more millimetres"},
      {"PointsPerMm 40\r\nMaxSpeedZ 2\r\nHomeZ\r\n",
       processing +
           "Error processing comand Command: HomeZ\r\nParams: \r\nDelay: 0\r\n\r\n"
           "Time out! Was make 5 pulses with revers directions by Zaxis but Z limit switch is 0"},
  };
  Config().cMaxHomePulses = 5;
  for (const Case& c : cases) {
    machine.SetPosition(2, 100);
    EXPECT_EQ(RunFailing(c.text), c.message);
    ExpectIdleAfterTheJob();
  }
  EXPECT_TRUE(prompts.warnings.empty());

  try {
    sender->ProcessFile(folder + "/missing.kf");
    ADD_FAILURE() << "a missing file ran";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Error reading file \"" + folder + "/missing.kf\" \r\nSys. error is:\"", 0),
              0u)
        << error.what();
  }
  ExpectIdleAfterTheJob();
}

TEST_F(JobEngine, AnErrorInALaterPassIsWrappedOncePerPassLevel) {
  int calls = 0;
  prompts.onToolChange = [&](int, TPortSender&) -> bool {
    if (++calls == 2) throw std::runtime_error("boom");
    return true;
  };
  const std::string message = RunFailing(Header +
                                         "MoveZ 10\r\nZStep 0.5\r\nMoveZ 40\r\nChangeTool 1\r\nMoveXY 2,0\r\n"
                                         "MoveZ -50\r\n");
  const std::string processing = "Error processing (file \"" + path + "\")\r\nError: ";
  EXPECT_EQ(message, processing + processing +
                         "Error processing comand Command: ChangeTool\r\nParams: 1\r\nDelay: 0\r\n\r\n"
                         "Error processing in ToolsChangeService\r\nboom");
  ExpectIdleAfterTheJob();
}

// A job sender whose window messages, handled before each command, may hold an operator's answer.
class TSenderWithWindows : public TPortSender {
 public:
  using TPortSender::TPortSender;
  void BeforeCommand(int index) override {
    if (onCommand) onCommand(index);
  }
  std::function<void(int)> onCommand;
};

// A STOP confirmed at any point ends the job before its next command: no window of a later command opens,
// the machine stands where the stop left it, and the operator is told.
TEST_F(JobEngine, AStopConfirmedInAPauseEndsTheJobBeforeTheNextCommand) {
  const std::string job = Header + "MoveXY 4000,0\r\nChangeTool 1\r\nMoveXY 0,4000\r\n";
  const int changeTool = 7;
  const struct {
    const char* name;
    size_t pauseAtWrite;  // 0: the pause is answered in the window messages before the tool change
    int64_t x;
  } cases[] = {
      {"STOP in a pause during the move", 2000, 999},  // the output pulse of PowerXYZ, then 999 steps
      {"STOP in a pause before the tool change", 0, 160000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Reset();
    prompts.warnings.clear();
    ClearPause();
    auto windows = std::make_unique<TSenderWithWindows>(Services());
    windows->onCommand = [&c, this](int index) {
      if (c.pauseAtWrite == 0 && index == changeTool) sender->Stopped = true;
    };
    sender = std::move(windows);
    Mark();
    if (c.pauseAtWrite) PauseAt(c.pauseAtWrite, [this] { sender->Stopped = true; });
    sender->ProcessFile(WriteJob("job.kf", job));
    EXPECT_TRUE(prompts.tools.empty()) << "the tool-change window opened";
    EXPECT_EQ(prompts.warnings, std::vector<std::string>{"Printing terminated by user!"});
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{c.x, 0, 0}));
    ExpectIdleAfterTheJob();
  }
}

// A pause anywhere in a job (the homing run, a move at full speed or in its ramps, a plunge, a backlash
// move, a later depth pass, the lift) brakes the machine, and after Continue the job cuts exactly what it
// would have cut without it. A jog in the pause moves what follows by the jog: the job's moves are
// relative.
TEST_F(JobEngine, APausedJobCutsWhatItWouldHaveCut) {
  Config().UseRump = true;
  Config().CountRumpSteps = 20;
  Config().UseBacklashCompensation = true;
  Config().bc_X = 0.005;  // 8 steps
  Config().bc_Z = 0.005;
  const std::string job = Header +
                          "MoveXY 3,1\r\nMoveZ 10\r\nZStep 0.5\r\nMoveZ 40\r\nMoveXY 2,0\r\nMoveXY 0,-2\r\n"
                          "MoveZ -50\r\n";
  machine.SetPosition(2, 300);
  Run(job);
  const std::string uncut = Motions();
  const std::vector<int> zMoves = ZMoves();
  const std::array<int64_t, 3> end = Positions();
  const size_t allWrites = writes.size();
  ASSERT_GT(allWrites, 5000u);
  const struct {
    const char* what;
    size_t pauseAtWrite;
    int command;  // the job's command that runs then
    int32_t jogX;
  } cases[] = {
      {"the homing run", 100, 5, 0},
      {"the backlash move before the first move", 606, 6, 0},
      {"a move", 700, 6, 0},
      {"the plunge", 1501, 7, 0},
      {"the plunge of the second pass", 2600, 9, 0},
      {"a move of the backward pass", 3500, 11, 0},
      {"the backward pass's plunge at its lift", 4200, 12, 0},
      {"the lift", allWrites - 40, 12, 0},
      {"a pause with a jog", 1200, 7, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine.Reset();
    machine.SetPosition(2, 300);
    log.lines.clear();
    ClearPause();
    std::unique_ptr<TPortSender> jog = MakeSender();
    jog->WatchStopOf(*sender);
    jog->DriveEnableX = 1;
    Mark();
    int command = -1;
    PauseAt(c.pauseAtWrite, [&] {
      command = sender->CurrentIndex;
      if (!c.jogX) return;
      // As the pause window does: the jogs start from the job's last directions and hand theirs back.
      jog->LastDirX = sender->LastDirX;
      EXPECT_TRUE(jog->ChangeToolMoveXY(c.jogX, 0));
      sender->LastDirX = jog->LastDirX;
    });
    sender->ProcessFile(WriteJob("job.kf", job));
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(ZMoves(), zMoves);
    if (c.jogX == 0) {
      EXPECT_EQ(Motions(), uncut);
    }
    EXPECT_EQ(Positions(), (std::array<int64_t, 3>{end[0] + c.jogX, end[1], end[2]}));
  }
}

TEST_F(JobEngine, ToolChangeAnsweredContinueOrStop) {
  const std::string job = Header + "MoveXY 1,0\r\nChangeTool 2.5\r\nMoveXY 1,0\r\n";
  Run(job);
  EXPECT_EQ(prompts.tools, std::vector<int>{2});
  EXPECT_EQ(machine.Axis(0).position, 80);
  EXPECT_TRUE(prompts.warnings.empty());

  machine.Reset();
  prompts.onToolChange = [](int, TPortSender& jobSender) {
    jobSender.Stopped = true;  // a confirmed Stop
    return false;
  };
  Run(job);
  EXPECT_EQ(machine.Axis(0).position, 40);
  EXPECT_EQ(prompts.warnings, std::vector<std::string>{"Printing terminated by user!"});
  ExpectIdleAfterTheJob();
}

// STOP confirmed while a jog runs, in the tool-change window (the jog on the job's sender) or in the pause
// window (on a sender of its own): the jog brakes at once over the ramp from the speed it reached, as a
// pause brakes, so a jog barely started stands within as many steps as it made; it counts as not done
// (a beep, the totals unchanged), and the job ends before its next command with the operator told.
TEST_F(JobEngine, AStopConfirmedDuringAJogBrakesItAtOnceAndEndsTheJob) {
  Config().UseRump = true;
  Config().CountRumpSteps = 20;
  const struct {
    const char* name;
    bool inAPause;
    int64_t stopAtJogStep;
    int64_t brakingSteps;
  } cases[] = {
      {"tool change, the jog barely started", false, 2, 2},
      {"tool change, the jog in its ramp", false, 12, 12},
      {"tool change, the jog at full speed", false, 300, 20},
      {"pause, the jog barely started", true, 2, 2},
      {"pause, the jog at full speed", true, 300, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Reset();
    ClearPause();
    prompts.warnings.clear();
    prompts.tools.clear();
    // The jog goes along Y from 0, the job's moves along X: a 1 mm jog (1600 steps).
    std::atomic<bool> askYes{false}, answered{false};
    const size_t pauseAtWrite = c.inAPause ? 1000 : 0;
    const auto onWrite = [&](const TSimWrite& write) {
      writes.push_back(write);
      if (writes.size() == pauseAtWrite) {
        paused = true;
        motion.Hold();
      }
      if (askYes || write.positions[1] != c.stopAtJogStep) return;
      // The operator's Yes reaches the window while this step is made: the step loop waits for it here.
      askYes = true;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!answered && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto yes = [&] {
      if (!askYes || answered) return;
      sender->SetStopped(true);  // what the window's Yes does
      answered = true;
    };
    int beeps = 0;
    bool jogDone = true;
    int64_t totalY = -1;
    std::unique_ptr<TPortSender> pauseSender = MakeSender();
    pauseSender->WatchStopOf(*sender);
    pauseSender->DriveEnableY = 1;
    const auto jog = [&](TPortSender& jogSender) {
      TChangeToolJog window(jogSender, Config(), [&] { ++beeps; });
      jogDone = window.Press(TJogButton::sbXYUp);
      totalY = window.TotalY;
    };
    std::string job = Header;
    if (c.inAPause) {
      job += "MoveXY 40,0\r\nMoveXY 0,-1\r\n";
      PauseAt(pauseAtWrite, [&] { jog(*pauseSender); });
      machine.OnWrite(onWrite);
      const std::function<void()> pause = pump.onWait;
      pump.onWait = [&, pause] {
        yes();
        pause();
      };
    } else {
      job += "ChangeTool 1\r\nMoveXY 0,-1\r\n";
      machine.OnWrite(onWrite);
      pump.onWait = yes;
      prompts.onToolChange = [&](int, TPortSender& jobSender) {
        jog(jobSender);
        return false;  // the window's answer after Yes
      };
    }
    Run(job);
    ASSERT_TRUE(answered);
    EXPECT_EQ(machine.Axis(1).position - c.stopAtJogStep, c.brakingSteps);
    EXPECT_FALSE(jogDone);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(totalY, 0);
    EXPECT_EQ(prompts.warnings, std::vector<std::string>{"Printing terminated by user!"});
    ExpectIdleAfterTheJob();
    prompts.onToolChange = nullptr;
  }
}

// F8 during a long move, and in the pause window a 1 mm jog along Y asked for at once: the jog waits for
// the move to brake to a standstill. A STOP confirmed during that wait, or a further hold (the question
// whether to quit) asked during it, reaches the jog: after the STOP it makes no step and the machine makes
// only the rest of the move's braking; under the hold it stands until the hold is released, then runs.
TEST_F(JobEngine, AStopOrHoldAskedWhileAJogWaitsForTheBrakingMoveReachesTheJog) {
  Config().UseRump = true;
  Config().CountRumpSteps = 20;
  const std::string job =
      "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nMaxSpeedCuttingXY 5\r\nMaxSpeedZ 2\r\nPowerXYZ 1,1,1\r\n"
      "MoveXY 200,0\r\n";
  constexpr int64_t MoveSteps = 8000, JogSteps = 1600, BrakingSteps = 20;
  constexpr size_t PauseAtWrite = 1000;  // two writes a step: at full speed
  const struct {
    const char* name;
    bool stop;
  } cases[] = {{"STOP confirmed", true}, {"a further hold", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Reset();
    ClearPause();
    prompts.warnings.clear();
    std::unique_ptr<TPortSender> pauseSender = MakeSender();
    pauseSender->WatchStopOf(*sender);
    pauseSender->DriveEnableY = 1;
    int beeps = 0;
    TChangeToolJog window(*pauseSender, Config(), [&] { ++beeps; });
    // The motion's thread: F8 at a write of the move; its next write waits, braking, until the job's thread
    // has asked for the jog and the operator has answered during the jog's wait.
    std::atomic<bool> braking{false}, answered{false};
    machine.OnWrite([&](const TSimWrite& write) {
      writes.push_back(write);
      if (writes.size() == PauseAtWrite) {
        paused = true;
        motion.Hold();
      }
      if (writes.size() != PauseAtWrite + 1) return;
      braking = true;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!answered && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    bool jogAsked = false, jogDone = false, released = false;
    int standingWaits = 0;
    std::array<int64_t, 3> atAnswer{}, atRelease{};
    pump.onWait = [&] {
      if (!paused) return;
      if (!jogAsked) {
        // The job's wait for its move, in which the pause window is open: the Up key.
        jogAsked = true;
        jogDone = window.Press(TJogButton::sbXYUp);
        motion.Release();  // the pause window closes: Yes, or Continue
        return;
      }
      // The jog's waits: for the braking move, then, under the further hold, for its release.
      if (!answered) {
        if (!braking) return;
        EXPECT_TRUE(motion.Running()) << "the move no longer brakes";
        atAnswer = Positions();
        if (c.stop)
          sender->SetStopped(true);  // what the window's Yes does
        else
          motion.Hold();
        answered = true;
        return;
      }
      if (!c.stop && !released && !motion.Running() && ++standingWaits == 50) {
        atRelease = Positions();
        released = true;
        motion.Release();  // the question answered No
      }
    };
    Run(job);
    ASSERT_TRUE(answered);
    if (c.stop) {
      EXPECT_LE(machine.Axis(0).position - atAnswer[0], BrakingSteps);
      EXPECT_EQ(machine.Axis(1).position, 0) << "steps of the jog";
      EXPECT_FALSE(jogDone);
      EXPECT_EQ(beeps, 1);
      EXPECT_EQ(window.TotalY, 0);
      EXPECT_EQ(prompts.warnings, std::vector<std::string>{"Printing terminated by user!"});
    } else {
      ASSERT_TRUE(released);
      EXPECT_LE(atRelease[0] - atAnswer[0], BrakingSteps);
      EXPECT_EQ(atRelease[1], 0) << "steps of the jog under the hold";
      EXPECT_TRUE(jogDone);
      EXPECT_EQ(Positions(), (std::array<int64_t, 3>{MoveSteps, JogSteps, 0}));
      EXPECT_TRUE(prompts.warnings.empty());
    }
    ExpectIdleAfterTheJob();
  }
}

// A stopped job leaves the machine stopped until the next job starts: a motion of any sender asked for in
// between stands at its first step, an output command sends nothing; the next job runs whole.
TEST_F(JobEngine, AStopLastsUntilTheNextJobStarts) {
  prompts.onToolChange = [](int, TPortSender& jobSender) {
    jobSender.SetStopped(true);
    return false;
  };
  Run(Header + "ChangeTool 1\r\nMoveXY 1,0\r\n");
  prompts.onToolChange = nullptr;
  const std::array<int64_t, 3> stood = Positions();
  std::unique_ptr<TPortSender> other = MakeSender();
  other->DriveEnableX = other->DriveEnableY = other->DriveEnableZ = 1;
  Mark();
  EXPECT_FALSE(other->ChangeToolMoveXY(40, 40));
  EXPECT_FALSE(sender->ChangeToolMoveZ(40));
  EXPECT_EQ(sender->HomeXY(), 0);
  sender->Current.Id = cmdAux1;
  sender->Current.Params = TRealArray(1);
  sender->Current.Params[0] = 1;
  sender->SetOutputs();
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(sender->Aux1State, 0);
  EXPECT_EQ(Positions(), stood);

  prompts.warnings.clear();
  machine.Reset();
  Run(Header + "MoveXY 1,0\r\nAux1 1\r\n");
  EXPECT_EQ(machine.Axis(0).position, 40);
  EXPECT_EQ(sender->Aux1State, 1);
  EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(JobEngine, EveryJobStartsFromTheHomingDirectionForBacklash) {
  Config().UseBacklashCompensation = true;
  Config().bc_X = 0.05;  // 80 steps
  auto backlashLines = [this] {
    std::vector<std::string> lines;
    for (const std::string& line : log.lines)
      if (line.rfind("[DUMP] BACKLASH", 0) == 0) lines.push_back(line);
    return lines;
  };
  const std::string job = Header + "MoveXY 1,0\r\nMoveXY -2,0\r\nMoveXY 2,0\r\n";
  Run(job);
  EXPECT_EQ(backlashLines(), (std::vector<std::string>{"[DUMP] BACKLASH - MoveXY 80, 0", "[DUMP] BACKLASH - MoveXY -80, 0",
                                                       "[DUMP] BACKLASH - MoveXY 80, 0"}));
  EXPECT_EQ(machine.Axis(0).position - 80, 40);  // the tool where the job put it, behind the motor by the play
  log.lines.clear();
  Run(job);
  EXPECT_EQ(backlashLines().size(), 3u);
}

TEST_F(JobEngine, OutputsPersistFromJobToJob) {
  Run("PointsPerMm 40\r\nPowerXYZ 1,0,1\r\nAux2 1\r\n");
  Run("PointsPerMm 40\r\nMoveXY 1,1\r\n");
  EXPECT_EQ(Positions(), (std::array<int64_t, 3>{40, 40, 0}));  // Y at reduced power steps all the same
  EXPECT_TRUE(machine.Axis(0).fullPower);
  EXPECT_FALSE(machine.Axis(1).fullPower);
  EXPECT_TRUE(machine.Axis(2).fullPower);
  EXPECT_TRUE(machine.Aux(1));
}

}  // namespace
}  // namespace strovex
