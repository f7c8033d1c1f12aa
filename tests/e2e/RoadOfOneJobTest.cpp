// The road of one job inside one process: a plotter drawing read and saved as a job file by the editor's
// code with its default settings (power commands on), the job run by the controller's job sender on the
// simulated machine with the virtual clock, alone or picked up from the spool folder, the operator
// answering every tool change after a while. The machine's steps must cut exactly what was drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "controller/JobPickup.h"
#include "controller/PortSenderRunner.h"
#include "controller/tests/SenderFixture.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TKFFileReader.h"
#include "tests/e2e/CutPathCheck.h"
#include "tests/e2e/RoadDrawing.h"
#include "tests/e2e/SpoolRun.h"

namespace strovex {
namespace {

using namespace e2e;

// The operator takes this long to change a tool: no step may fall into it.
constexpr uint64_t OperatorSeconds = 30;

using TPower = std::array<bool, 3>;  // the power levels of the X, Y and Z drives

std::string PowerText(const TPower& power) {
  return std::to_string(power[0]) + ", " + std::to_string(power[1]) + ", " + std::to_string(power[2]);
}

struct TRoadCase {
  const char* name;
  std::vector<double> zSteps;  // per object, mm
  TAxes backlashSteps;         // play of each drive in steps, compensated by the same setting
  uint8_t homeSetting;         // 0 HOME around the job, 3 none
  TAxes start;                 // where the machine stands when the job begins
};

class RoadOfOneJob : public SenderFixture {
 protected:
  // One tool change as the operator saw it: the tool, the writes before it, and the clock.
  struct TToolChange {
    int tool;
    size_t writesBefore;
    size_t writesAfter;
    uint64_t answeredAt;
  };

  RoadOfOneJob() {
    // Different step resolutions for XY and Z, so that a mixed-up axis scale shows.
    scale.stepsPerMmXY = 400;
    scale.stepsPerMmZ = 800;
    Config().HardWarePointsPerMmXY = scale.stepsPerMmXY;
    Config().HardWarePointsPerMmZ = scale.stepsPerMmZ;
    tools.Records = RoadTools();
    prompts.onToolChange = [this](int tool, TPortSender&) {
      const size_t before = writes.size();
      clock.Advance(OperatorSeconds * 1000000 * TicksPerMicrosecond);
      changes.push_back({tool, before, writes.size(), clock.Now()});
      return true;
    };
  }

  // The editor's side: reads the plotter file, gives objects their Z steps and saves the job file.
  std::string SaveJobFromPlot(const std::string& jobFile, const TRoadCase& c) {
    settings.HomeSetting = c.homeSetting;
    THGPLReader reader(settings, tools);
    reader.LoadPlotFile(WriteJob("road.plt", RoadPlotText()));
    reader.ParseStatements();
    reader.BuildDrawing();
    EXPECT_EQ(reader.Document->Count(), static_cast<int>(RoadObjects().size()));
    for (int i = 0; i < reader.Document->Count() && i < static_cast<int>(c.zSteps.size()); ++i)
      reader.Document->Objects(i)->ZStep = c.zSteps[static_cast<size_t>(i)];
    reader.SaveDrawing(jobFile, nullptr);
    return jobFile;
  }

  void SetBacklash(const TAxes& steps) {
    Config().UseBacklashCompensation = steps != TAxes{};
    Config().bc_X = static_cast<double>(steps[0]) / scale.stepsPerMmXY;
    Config().bc_Y = static_cast<double>(steps[1]) / scale.stepsPerMmXY;
    Config().bc_Z = static_cast<double>(steps[2]) / scale.stepsPerMmZ;
  }

  // Everything the machine must have done with the job of case c.
  void ExpectCutAsDrawn(const TRoadCase& c) {
    const std::vector<TDrawnObject> objects = RoadObjects();
    const std::vector<TCutRun> cuts = ExpectedCuts(objects, tools.Records, c.zSteps, scale);
    const std::vector<TAxes> tool = ToolPositions(MotorAfterEachWrite(), c.backlashSteps);
    const std::vector<TAxes> motion = MovedPositions(tool);
    EXPECT_EQ(CheckCuts(motion, cuts, 0), "");

    // The tool ends where the job sent it: home, or over the last object.
    const TXY last = cuts.back().vertices.back();
    const TAxes commanded = c.homeSetting == 0 ? TAxes{0, 0, 0} : TAxes{last[0], last[1], 0};
    EXPECT_EQ(AxesText(motion.back()), AxesText(commanded));

    // Every tool change held the machine, with the tool up, between two whole objects.
    const std::vector<int> wantedTools = {1, 2, 1};
    ASSERT_EQ(changes.size(), wantedTools.size());
    for (size_t i = 0; i < changes.size(); ++i) {
      const TToolChange& change = changes[i];
      SCOPED_TRACE("tool change " + std::to_string(i + 1));
      EXPECT_EQ(change.tool, wantedTools[i]);
      EXPECT_EQ(change.writesAfter, change.writesBefore) << "the port was written while the dialog was open";
      ASSERT_LT(change.writesBefore, writes.size());
      EXPECT_GE(writes[change.writesBefore].tick, change.answeredAt) << "the job went on before the answer";
      // Change i comes before object i: the objects before it are cut whole, and so are those after it.
      EXPECT_EQ(CheckCutsAroundHold(tool, change.writesBefore, cuts, i, 0), "");
    }
  }

  // One move of a job as the machine made it: the job's command, the power levels of the job's last
  // PowerXYZ line before it, and the levels on the machine's power inputs at each of its steps.
  struct TPoweredMove {
    TDrvCommandRec command;
    TPower written{};
    std::vector<TPower> steps;
  };

  // The moves of a job that runs straight through its file (one pass per object), matched with the
  // machine's writes since Mark(): a move's steps are the writes that move an axis until the machine
  // stands where the move ends.
  std::vector<TPoweredMove> PoweredMoves(const std::string& jobFile) const {
    TKFFileReader job(-1);
    job.LoadFromFile(jobFile);
    const int64_t stepsXY = scale.stepsPerMmXY / scale.pointsPerMm, stepsZ = scale.stepsPerMmZ / scale.pointsPerMm;
    const auto toSteps = [](double points, int64_t perPoint) { return static_cast<int64_t>(std::nearbyint(points)) * perPoint; };
    const TManagerConfig& c = *ManagerConfig;
    std::vector<TPoweredMove> moves;
    TPower power{};
    TAxes at = startPositions, end = startPositions;
    size_t next = 0;
    for (int i = 0; i < job.Commands.Count(); ++i) {
      const TDrvCommandRec& command = *job.Commands.GetCommand(i);
      switch (command.Id) {
        case cmdPowerXYZ:
          power = {command.Params[0] != 0, command.Params[1] != 0, command.Params[2] != 0};
          continue;
        case cmdMoveXY:
        case cmdDrill:
          end[0] += toSteps(command.Params[0], stepsXY);
          end[1] += toSteps(command.Params[1], stepsXY);
          break;
        case cmdMoveZ: end[2] += toSteps(command.Params[0], stepsZ); break;
        case cmdHome: end = {0, 0, 0}; break;
        case cmdHomeZ: end[2] = 0; break;
        case cmdHomeXY: end[0] = end[1] = 0; break;
        default: continue;
      }
      TPoweredMove move{command, power, {}};
      for (; at != end && next < writes.size(); ++next) {
        const TSimWrite& write = writes[next];
        if (write.positions != at)
          move.steps.push_back({ReadPin(write.word, c.pinEnabledX), ReadPin(write.word, c.pinEnabledY),
                                ReadPin(write.word, c.pinEnabledZ)});
        at = write.positions;
      }
      moves.push_back(move);
    }
    return moves;
  }

  TRoadScale scale;
  TEditorSettings settings;
  TToolTable tools;
  std::vector<TToolChange> changes;
};

const std::vector<TRoadCase> RoadCases = {
    {"one pass per object, homed from elsewhere", {0, 0, 0}, {0, 0, 0}, 0, {3000, 1700, 0}},
    {"depth passes", {0.25, 0.2, 0}, {0, 0, 0}, 3, {0, 0, 0}},
    {"depth passes with backlash", {0.25, 0.2, 0}, {20, 40, 16}, 3, {0, 0, 0}},
};

TEST_F(RoadOfOneJob, MachineCutsWhatWasDrawn) {
  for (const TRoadCase& c : RoadCases) {
    SCOPED_TRACE(c.name);
    machine.Reset();
    for (int axis = 0; axis < 3; ++axis) machine.SetPosition(axis, c.start[static_cast<size_t>(axis)]);
    changes.clear();
    SetBacklash(c.backlashSteps);
    const std::string job = SaveJobFromPlot(folder + "/road.kf", c);
    Mark();
    sender->ProcessFile(job);
    EXPECT_FALSE(sender->Stopped);
    ExpectCutAsDrawn(c);
    if (c.backlashSteps != TAxes{}) {
      // The compensation is what keeps the tool on the drawing: the motors alone are off it.
      EXPECT_NE(CheckCuts(MovedPositions(MotorAfterEachWrite()), ExpectedCuts(RoadObjects(), tools.Records, c.zSteps, scale), 0),
                "");
    }
  }
}

TEST_F(RoadOfOneJob, SpooledJobIsPickedUpCutAndFiled) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(folder) / "program";
  const TSpoolFolderSet folders{(root / "spool").string(), (root / "TempSpool").string(), (root / "ArchiveSool").string()};
  for (const std::string& dir : {folders.SpoolDir, folders.TempSpoolDir, folders.ArchiveSpoolDir}) fs::create_directories(dir);
  const TRoadCase& c = RoadCases.front();
  SaveJobFromPlot(folders.SpoolDir + "/road.kf", c);
  EXPECT_FALSE(fs::exists(folders.SpoolDir + "/road.kf.tmp"));

  TPortSenderRunner runner(*sender);
  Mark();
  // The first tick sees the file, the second takes it: it has stood still for one tick.
  const TSpoolRun run = RunSpoolTicks(folders, root.string() + "/", runner, 2);
  EXPECT_EQ(run.errors, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(folders.SpoolDir + "/road.kf"));
  EXPECT_FALSE(fs::exists(folders.TempSpoolDir + "/road.kf"));
  EXPECT_TRUE(fs::exists(folders.ArchiveSpoolDir + "/road.kf"));
  const auto logged = [&](const std::string& line) {
    return std::find(run.logLines.begin(), run.logLines.end(), line) != run.logLines.end();
  };
  EXPECT_TRUE(logged(" [!] FINAL processing of file \"road.kf\" !!!"));
  ExpectCutAsDrawn(c);
}

// With the editor's default power commands every step the machine makes carries, on each drive's power
// pin, the level the job wrote for that move: 1 for the axes that move in XY, 0 for every drive around a
// plunge and 1 only for Z in the lift that ends a cut; a drill keeps Z at 1 for its hole.
TEST_F(RoadOfOneJob, EveryStepCarriesThePowerLevelsTheJobWrote) {
  const TRoadCase& c = RoadCases.front();
  for (int axis = 0; axis < 3; ++axis) machine.SetPosition(axis, c.start[static_cast<size_t>(axis)]);
  const std::string job = SaveJobFromPlot(folder + "/road.kf", c);
  Mark();
  sender->ProcessFile(job);
  const std::vector<TPoweredMove> moves = PoweredMoves(job);
  ASSERT_FALSE(moves.empty());
  TPower drillPower{};
  bool drilling = false;
  for (const TPoweredMove& move : moves) {
    const TDrvCommandRec& command = move.command;
    SCOPED_TRACE(CommandToText(command));
    EXPECT_FALSE(move.steps.empty()) << "the machine made no step";
    for (const TPower& step : move.steps) ASSERT_EQ(PowerText(step), PowerText(move.written));
    TPower wanted{true, true, true};  // homing: the header's levels first, the drill's at the end
    if (command.Id == cmdMoveXY || command.Id == cmdDrill) {
      drilling = command.Id == cmdDrill;
      wanted = {command.Params[0] != 0, command.Params[1] != 0, drilling};
      if (drilling) drillPower = wanted;
    } else if (command.Id == cmdMoveZ) {
      wanted = drilling ? drillPower : TPower{false, false, command.Params[0] < 0};
    }
    EXPECT_EQ(PowerText(move.written), PowerText(wanted));
  }
  EXPECT_EQ(AxesText(Positions()), AxesText({0, 0, 0}));
}

// An operator who cancels a tool change stops the job there: the objects before it are cut whole, the
// machine makes no step afterwards, and the tool stays up.
TEST_F(RoadOfOneJob, CancelledToolChangeStopsTheJobBetweenObjects) {
  const TRoadCase& c = RoadCases.front();
  const std::string job = SaveJobFromPlot(folder + "/road.kf", c);
  prompts.onToolChange = [this](int tool, TPortSender&) {
    changes.push_back({tool, writes.size(), writes.size(), clock.Now()});
    return changes.size() < 2;
  };
  Mark();
  sender->ProcessFile(job);
  EXPECT_TRUE(sender->Stopped);
  EXPECT_EQ(prompts.warnings, std::vector<std::string>{"Printing terminated by user!"});
  ASSERT_EQ(changes.size(), 2u);
  const std::vector<TCutRun> cuts = ExpectedCuts(RoadObjects(), tools.Records, c.zSteps, scale);
  const std::vector<TAxes> motion = MovedPositions(MotorAfterEachWrite());
  EXPECT_EQ(CheckCuts(motion, {cuts.front()}, 0), "");
  EXPECT_EQ(MovedPositions(MotorAfterEachWrite(changes[1].writesBefore)).size(), 1u) << "the machine moved after the stop";
  EXPECT_EQ(motion.back()[2], 0);
}

// The job file's lines (CR LF) and back.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find("\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The index of the n-th (from 0) MoveXY line of the job.
size_t MoveXYLine(const std::vector<std::string>& lines, int n) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("MoveXY", 0) == 0 && n-- == 0) return i;
  throw std::out_of_range("no such MoveXY line");
}

// A step the machine missed on one axis: from the first position that `at` picks on, that axis lags by one.
void LoseStep(std::vector<TAxes>& motion, size_t axis, const std::function<bool(const TAxes&)>& at) {
  const auto first = std::find_if(motion.begin(), motion.end(), at);
  ASSERT_NE(first, motion.end());
  for (auto it = first; it != motion.end(); ++it) (*it)[axis] -= 1;
}

std::string ReadText(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The check is only worth its passes if it fails for every fault of the machine or of the job file: a
// step lost, a vertex moved, a segment left out, a plunge one step short.
TEST_F(RoadOfOneJob, CheckFailsForEveryDeviationFromTheDrawing) {
  struct Mutation {
    const char* name;
    std::function<void(std::vector<std::string>&)> job;   // edits the job file's lines
    std::function<void(std::vector<TAxes>&)> machine;      // edits the motor positions
  };
  // The square's moves: 0 to its start, 1 to 4 along its sides.
  const std::vector<Mutation> mutations = {
      {"an X step lost on the square's first side", nullptr,
       [](std::vector<TAxes>& motion) { LoseStep(motion, 0, [](const TAxes& p) { return p == TAxes{500, 200, 1200}; }); }},
      {"the square's third corner moved one point", [](std::vector<std::string>& lines) {
         lines[MoveXYLine(lines, 2)] = "MoveXY 1, 80";
         lines[MoveXYLine(lines, 3)] = "MoveXY -81, 0";
       }, nullptr},
      {"the square's third corner cut off", [](std::vector<std::string>& lines) {
         lines[MoveXYLine(lines, 2)] = "MoveXY -80, 80";
         lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(MoveXYLine(lines, 3)));
       }, nullptr},
      {"the square's second side left out",
       [](std::vector<std::string>& lines) { lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(MoveXYLine(lines, 2))); },
       nullptr},
      {"a Z step lost in the first plunge", nullptr,
       [](std::vector<TAxes>& motion) { LoseStep(motion, 2, [](const TAxes& p) { return p == TAxes{200, 200, 600}; }); }},
  };
  const TRoadCase& c = RoadCases.front();
  const std::vector<TCutRun> cuts = ExpectedCuts(RoadObjects(), tools.Records, c.zSteps, scale);
  for (const Mutation& mutation : mutations) {
    SCOPED_TRACE(mutation.name);
    machine.Reset();
    const std::string job = SaveJobFromPlot(folder + "/road.kf", c);
    if (mutation.job) {
      std::vector<std::string> lines = SplitLines(ReadText(job));
      mutation.job(lines);
      WriteJob("road.kf", JoinLines(lines));
    }
    Mark();
    sender->ProcessFile(job);
    std::vector<TAxes> motion = MotorAfterEachWrite();
    if (mutation.machine) mutation.machine(motion);
    EXPECT_THAT(CheckCuts(MovedPositions(motion), cuts, 0), ::testing::StartsWith("cut 1: "));
  }
}

}  // namespace
}  // namespace strovex
