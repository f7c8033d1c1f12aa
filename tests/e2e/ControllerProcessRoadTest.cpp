// The road of one job with the real controller program: the editor's code saves the plotter drawing as a
// job file into the spool folder of a StrovexCNCManager running on a virtual X display from a copy of the
// program folder, with its own settings store and the simulated machine's trace. The test answers each
// tool-change window with Ctrl+Enter, as an operator would, after checking that the machine stands still
// while the window is shown, then checks from the trace that the machine cut what was drawn. Further tests
// type the jog keys, pause a move, and stop a job from its jog windows with clicks on their buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "tests/e2e/CutPathCheck.h"
#include "tests/e2e/RoadDrawing.h"
#include "tests/e2e/XKeyboard.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace strovex {
namespace {

namespace fs = std::filesystem;
using namespace e2e;
using std::chrono::milliseconds;

// How long the test leaves each tool-change window open before answering it.
constexpr milliseconds OperatorPause{300};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool WaitFor(const std::function<bool()>& condition, milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return condition();
}

std::string DWord(const char* name, uint32_t value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", value);
  return std::string("\"") + name + "\"=dword:" + hex + "\r\n";
}

// Presses as an operator does until the window is no longer shown: again while a busy program has not
// yet taken the keystroke. False when the window stays.
bool PressUntilClosed(TXKeyboard& keyboard, const std::string& title, unsigned long window,
                      const std::function<void()>& press) {
  const auto closed = [&] {
    const std::vector<unsigned long> shown = keyboard.ShownWindows(title);
    return std::find(shown.begin(), shown.end(), window) == shown.end();
  };
  for (int attempt = 0; attempt < 5; ++attempt) {
    press();
    if (WaitFor(closed, milliseconds(1000))) return true;
  }
  return false;
}

// A rectangle of a window in its own pixels, its edges included.
struct TArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
  bool Overlaps(const TArea& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
};

// The caption buttons that a jog window shows, left to right (Continue and STOP, or Yes and No under the
// stop question), found as an eye finds them: light faces of a caption button's size, filled but for their
// captions, on the window's dark or red panel. The jog buttons are smaller; the message and the picture are
// larger; the letters of the texts fill little of their extent.
std::vector<TArea> CaptionButtons(const TXPicture& picture) {
  const auto light = [&](int x, int y) {
    const uint32_t rgb = picture.At(x, y);
    return (rgb >> 16 & 0xff) >= 200 && (rgb >> 8 & 0xff) >= 200 && (rgb & 0xff) >= 200;
  };
  std::vector<bool> seen(picture.pixels.size());
  std::vector<TArea> buttons;
  for (int y0 = 0; y0 < picture.height; ++y0)
    for (int x0 = 0; x0 < picture.width; ++x0) {
      if (seen[static_cast<size_t>(y0) * picture.width + x0] || !light(x0, y0)) continue;
      // The light area that this pixel belongs to, its pixels joined by their sides.
      TArea area{x0, y0, x0, y0};
      size_t count = 0;
      std::vector<std::pair<int, int>> open{{x0, y0}};
      seen[static_cast<size_t>(y0) * picture.width + x0] = true;
      while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        ++count;
        area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x), std::max(area.bottom, y)};
        const std::pair<int, int> sides[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : sides) {
          if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
          const size_t at = static_cast<size_t>(ny) * picture.width + nx;
          if (seen[at] || !light(nx, ny)) continue;
          seen[at] = true;
          open.emplace_back(nx, ny);
        }
      }
      const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
      const size_t extent = static_cast<size_t>(width) * static_cast<size_t>(height);
      if (width >= 60 && width <= 240 && height >= 18 && height <= 60 && count * 10 >= extent * 6)
        buttons.push_back(area);
    }
  std::sort(buttons.begin(), buttons.end(), [](const TArea& a, const TArea& b) { return a.left < b.left; });
  return buttons;
}

class ControllerProcessRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(std::getenv("STROVEX_TEST_TMP")) / "controller-road";
    fs::remove_all(root);
    program = root / "program";
    spool = root / "spool";
    // The program folder as the build lays it out, without what earlier runs left in it.
    const fs::path bin = std::getenv("STROVEX_BIN_DIR");
    fs::create_directories(program);
    fs::copy_file(bin / "StrovexCNCManager", program / "StrovexCNCManager");
    fs::copy(bin / "dll", program / "dll", fs::copy_options::recursive);
    for (const char* dir : {"home", "run", "config", "spool"}) fs::create_directories(root / dir);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);

    WriteSettings(true, DWord("BeginSearchAfterLoad", 1));
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("STROVEX_REGISTRY", QString::fromStdString((root / "registry.reg").string()));
    environment.insert("STROVEX_SIM_TRACE", QString::fromStdString(Trace().string()));
    environment.insert("HOME", QString::fromStdString((root / "home").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");
  }

  void TearDown() override {
    if (controller.state() != QProcess::NotRunning) {
      controller.kill();
      controller.waitForFinished(5000);
    }
  }

  // Searching every tick; the machine's resolutions and the spool folder; with a fast clock a clock rate of
  // 1 MHz, so that the real clock's waits last a few thousandths of their time and a job takes well under a
  // second, else the processor's own.
  void WriteSettings(bool fastClock, const std::string& values) {
    const std::string processor =
        fastClock ? "[HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0]\r\n" +
                        DWord("~MHz", 1) + "\r\n"
                  : std::string();
    WriteText(root / "registry.reg",
              "REGEDIT4\r\n\r\n" + processor + "[HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00]\r\n" +
                  values + DWord("SearchInterval", 0) +
                  DWord("HardWarePointsPerMmXY", static_cast<uint32_t>(scale.stepsPerMmXY)) +
                  DWord("HardWarePointsPerMmZ", static_cast<uint32_t>(scale.stepsPerMmZ)) + "\"SpoolDir\"=\"" +
                  spool.string() + "\"\r\n");
  }

  // Starts the controller on the display and waits for its main window.
  void StartOn(const TVirtualDisplay& display, TXKeyboard& keyboard) {
    environment.insert("DISPLAY", QString::fromStdString(display.Name()));
    controller.setProcessEnvironment(environment);
    controller.setProcessChannelMode(QProcess::ForwardedChannels);
    controller.start(QString::fromStdString((program / "StrovexCNCManager").string()), {});
    ASSERT_TRUE(controller.waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows("Strovex Manager").empty(); }, milliseconds(20000)))
        << Log();
    keyboard.Focus(keyboard.ShownWindows("Strovex Manager").front());
  }

  // Starts the controller on the display and waits until it searches the spool folder.
  void StartSearchingOn(const TVirtualDisplay& display, TXKeyboard& keyboard) {
    ASSERT_NO_FATAL_FAILURE(StartOn(display, keyboard));
    ASSERT_TRUE(WaitFor([&] { return Log().find(" [+] Search run") != std::string::npos; }, milliseconds(20000)))
        << Log();
  }

  // F8 in the main window once the machine moves the running job's X beyond fromX; pause is the pause
  // window once it is shown.
  void PauseTheMove(TXKeyboard& keyboard, int64_t fromX, unsigned long& pause) {
    ASSERT_TRUE(WaitFor([&] { return Positions()[0] > fromX; }, milliseconds(20000))) << Log();
    // The main window takes the key as the window with the keyboard, which a closed message box leaves
    // to none.
    const unsigned long main = keyboard.ShownWindows("Strovex Manager").front();
    keyboard.Focus(main);
    keyboard.SendKey(main, XK_F8, 0);
    ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows("Pause and moving...").empty(); }, milliseconds(10000)));
    pause = keyboard.ShownWindows("Pause and moving...").front();
  }

  // Waits until the machine has made no port write for `quiet`, or gives up after ten seconds.
  bool WaitUntilTheMachineStands(milliseconds quiet) const {
    return WaitFor(
        [&] {
          const size_t writes = TraceWrites();
          std::this_thread::sleep_for(quiet);
          return TraceWrites() == writes;
        },
        milliseconds(10000));
  }

  fs::path Trace() const { return root / "trace.csv"; }
  // The machine's positions after the last port write: X, Y, Z.
  TAxes Positions() const {
    const std::vector<TTraceWrite> trace = ReadTrace(Trace());
    return trace.empty() ? TAxes{0, 0, 0} : trace.back().positions;
  }
  size_t TraceWrites() const {
    const std::string text = ReadText(Trace());
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  std::string Log() const {
    std::string text;
    if (fs::exists(program / "LOG"))
      for (const auto& entry : fs::directory_iterator(program / "LOG")) text += ReadText(entry.path());
    return text;
  }

  // The editor's side: the plotter drawing read and saved as a job file, the way its Save does, with the
  // editor's default settings (power commands on) but for the speeds.
  void SaveJobFromPlot(const fs::path& jobFile) {
    TEditorSettings settings;
    // Speeds whose step delays stay below the 4096 µs from which waits let the window handle messages.
    settings.cCommonMaxSpeedTravelXY = 20;
    settings.cCommonMaxSpeedCuttingXY = 10;
    settings.cCommonMaxSpeedZ = 5;
    TToolTable tools;
    tools.Records = RoadTools();
    THGPLReader reader(settings, tools);
    const fs::path plot = root / "road.plt";
    WriteText(plot, RoadPlotText());
    reader.LoadPlotFile(plot.string());
    reader.ParseStatements();
    reader.BuildDrawing();
    reader.SaveDrawing(jobFile.string(), nullptr);
  }

  TRoadScale scale{40, 20, 20, 400, 800};
  fs::path root, program, spool;
  QProcessEnvironment environment;
  QProcess controller;
};

TEST_F(ControllerProcessRoad, SpooledDrawingIsCutWithEveryToolChangeAnsweredByKeys) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  TXKeyboard keyboard(display.Name());
  ASSERT_TRUE(keyboard.Connected());
  ASSERT_NO_FATAL_FAILURE(StartSearchingOn(display, keyboard));
  SaveJobFromPlot(spool / "road.kf");

  // Each tool change: the trace's length while its window is shown, which must not grow before the answer.
  std::vector<size_t> heldAt;
  const fs::path completed = program / "ArchiveSool" / "road.kf";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(completed) && std::chrono::steady_clock::now() < end && controller.state() == QProcess::Running) {
    const std::vector<unsigned long> windows = keyboard.ShownWindows("Change Tool");
    if (windows.empty()) {
      std::this_thread::sleep_for(milliseconds(10));
      continue;
    }
    const size_t writes = TraceWrites();
    std::this_thread::sleep_for(OperatorPause);
    EXPECT_EQ(TraceWrites(), writes) << "the machine moved while the tool-change window was shown";
    heldAt.push_back(writes);
    ASSERT_TRUE(PressUntilClosed(keyboard, "Change Tool", windows.front(),
                                 [&] { keyboard.SendCtrlKey(windows.front(), "Return"); }))
        << "Ctrl+Enter did not answer the tool-change window";
  }
  ASSERT_TRUE(fs::exists(completed))
      << (controller.state() == QProcess::Running ? std::string("the job did not end in time")
                                                  : "the controller ended with exit code " + std::to_string(controller.exitCode()))
      << "\n" << Log();
  EXPECT_FALSE(fs::exists(spool / "road.kf"));
  EXPECT_FALSE(fs::exists(program / "TempSpool" / "road.kf"));
  EXPECT_THAT(Log(), ::testing::HasSubstr(" [!] FINAL processing of file \"road.kf\" !!!"));

  const std::vector<TTraceWrite> trace = ReadTrace(Trace());
  std::vector<TAxes> motion{{0, 0, 0}};
  for (const TTraceWrite& write : trace) motion.push_back(write.positions);
  const std::vector<TCutRun> cuts = ExpectedCuts(RoadObjects(), RoadTools(), {}, scale);
  EXPECT_EQ(CheckCuts(MovedPositions(motion), cuts, 0), "");
  EXPECT_EQ(AxesText(motion.back()), AxesText({0, 0, 0})) << "the job ends with its home command";

  // Three tool changes, each between two whole objects, and the machine still until the answer.
  ASSERT_EQ(heldAt.size(), 3u);
  for (size_t i = 0; i < heldAt.size(); ++i) {
    SCOPED_TRACE("tool change " + std::to_string(i + 1));
    const size_t at = heldAt[i];
    ASSERT_GT(at, 0u);
    ASSERT_LT(at, trace.size());
    EXPECT_GE(trace[at].micros - trace[at - 1].micros, static_cast<uint64_t>(OperatorPause.count()) * 1000);
    EXPECT_EQ(CheckCutsAroundHold(motion, at, cuts, i, 0), "");
  }
}

// The jog keys as an X server delivers them: "+" is Shift and "=" on a US keyboard, and the numeric pad has
// a + and a - of its own. Each jogs Z by a millimetre (800 steps here), with Ctrl by one step.
TEST_F(ControllerProcessRoad, TheJogKeysMoveZWithAndWithoutShiftAndOnTheNumericPad) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  TXKeyboard keyboard(display.Name());
  ASSERT_TRUE(keyboard.Connected());
  WriteSettings(true, DWord("BeginSearchAfterLoad", 0));
  StartOn(display, keyboard);
  keyboard.SendKey(keyboard.ShownWindows("Strovex Manager").front(), XK_F12, 0);
  ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows("Jog screen").empty(); }, milliseconds(10000)));
  const unsigned long jog = keyboard.ShownWindows("Jog screen").front();
  // The window takes the keyboard as a click into it gives it: a key sent before the program has seen
  // the window come forward goes to the main window, which the jog screen blocks.
  keyboard.Focus(jog);
  const struct {
    const char* key;
    unsigned long keysym;
    unsigned int state;
    int64_t z;  // after the key
  } cases[] = {
      {"Shift and =, which is +", XK_plus, ShiftMask, 800},
      {"=", XK_equal, 0, 1600},
      {"the pad's +", XK_KP_Add, 0, 2400},
      {"the pad's -", XK_KP_Subtract, 0, 1600},
      {"-", XK_minus, 0, 800},
      {"Ctrl with Shift and =: one step", XK_plus, ShiftMask | ControlMask, 801},
      {"Ctrl with the pad's -: one step", XK_KP_Subtract, ControlMask, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    keyboard.SendKey(jog, c.keysym, c.state);
    EXPECT_TRUE(WaitFor([&] { return Positions()[2] == c.z; }, milliseconds(5000))) << AxesText(Positions());
    // A key pressed while a jog still runs is dropped, as the window takes one jog at a time.
    EXPECT_TRUE(WaitUntilTheMachineStands(milliseconds(200)));
  }
  keyboard.SendCtrlKey(jog, "Return");
  EXPECT_TRUE(WaitFor([&] { return keyboard.ShownWindows("Jog screen").empty(); }, milliseconds(5000)));
}

// F8 during a move: the pause window opens while the machine moves, and the machine stands; the window
// manager's close request (the close box, Alt+F4) leaves it open and the machine standing; Continue
// finishes the move exactly where it would have ended.
TEST_F(ControllerProcessRoad, ThePauseWindowOpensDuringAMoveAndClosesOnlyByItsAnswers) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  TXKeyboard keyboard(display.Name());
  ASSERT_TRUE(keyboard.Connected());
  // The processor's own clock rate: the move takes about four seconds, with the quick ramp.
  WriteSettings(false, DWord("BeginSearchAfterLoad", 1) + DWord("RumpFactor", 100));
  ASSERT_NO_FATAL_FAILURE(StartSearchingOn(display, keyboard));
  const int64_t steps = 4 * 10 * scale.stepsPerMmXY;  // 40 mm at 10 mm/s
  WriteText(spool / "long.kf", "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nPowerXYZ 1,1,1\r\nMoveXY 1600,0\r\n");
  unsigned long pause = 0;
  ASSERT_NO_FATAL_FAILURE(PauseTheMove(keyboard, 0, pause));
  const int64_t shownAt = Positions()[0];
  EXPECT_LT(shownAt, steps) << "the pause window opened only after the move";

  // The machine brakes and stands; a close request changes nothing.
  ASSERT_TRUE(WaitUntilTheMachineStands(milliseconds(200)));
  const size_t held = TraceWrites();
  keyboard.SendCloseRequest(pause);
  std::this_thread::sleep_for(OperatorPause);
  EXPECT_FALSE(keyboard.ShownWindows("Pause and moving...").empty()) << "the close request closed the pause";
  EXPECT_EQ(TraceWrites(), held) << "the machine moved on without Continue";

  keyboard.Focus(pause);
  keyboard.SendCtrlKey(pause, "Return");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(program / "ArchiveSool" / "long.kf"); }, milliseconds(30000))) << Log();
  EXPECT_EQ(AxesText(Positions()), AxesText({steps, 0, 0}));
  EXPECT_THAT(Log(), ::testing::HasSubstr(" [!] FINAL processing of file \"long.kf\" !!!"));
}


// STOP clicked and the question answered Yes while a 1 mm jog runs, in the "Change Tool" window of a tool
// change and in the pause window of a move, with the stored ramp (a factor of 1 over 500 steps) and the
// processor's own clock, so that the jog's first steps take tens of milliseconds each: the jog brakes at
// once, over at most the ramp, and stands; it beeps as not completed; a second jog key pressed while the
// jog runs moves nothing, before or after the STOP; the job ends before its next command with the warning
// that the user stopped it, and once that is answered it is filed with the completed jobs.
TEST_F(ControllerProcessRoad, AStopConfirmedDuringAJogBrakesItAtOnceAndTheJobIsFiled) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  TXKeyboard keyboard(display.Name());
  ASSERT_TRUE(keyboard.Connected());
  // The stored scale: a 1 mm jog of 1600 steps speeds up over the ramp's first 500, and braking from any
  // speed takes as many steps as reached it, so no more than the ramp's.
  scale.stepsPerMmXY = 1600;
  WriteSettings(false, DWord("BeginSearchAfterLoad", 1));
  ASSERT_NO_FATAL_FAILURE(StartSearchingOn(display, keyboard));
  const int64_t jogSteps = scale.stepsPerMmXY;
  const int64_t rampSteps = std::min<int64_t>(500, jogSteps / 2);
  // The job moves along X; the jog, the Up arrow, along Y.
  const std::string header = "PointsPerMm 40\r\nMaxSpeedTravelXY 5\r\nPowerXYZ 1,1,1\r\n";
  const struct {
    const char* window;
    std::string job;
    std::string commands;
    bool pause;  // the pause window of F8 during the job's move, else the window of its tool change
  } cases[] = {
      {"Change Tool", "tool.kf", "ChangeTool 1\r\nMoveXY 40,0\r\n", false},
      {"Pause and moving...", "pause.kf", "MoveXY 1600,0\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const int64_t xBefore = Positions()[0];
    WriteText(spool / c.job, header + c.commands);
    unsigned long window = 0;
    if (c.pause) {
      ASSERT_NO_FATAL_FAILURE(PauseTheMove(keyboard, xBefore, window));
      ASSERT_TRUE(WaitUntilTheMachineStands(milliseconds(500)));
    } else {
      ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows(c.window).empty(); }, milliseconds(20000))) << Log();
      window = keyboard.ShownWindows(c.window).front();
    }
    std::vector<TArea> buttons;  // Continue and STOP, once the window has painted them
    ASSERT_TRUE(WaitFor([&] { return (buttons = CaptionButtons(keyboard.Look(window))).size() == 2; },
                        milliseconds(10000)));

    keyboard.Focus(window);
    const TAxes before = Positions();
    keyboard.SendKey(window, XK_Up, 0);
    ASSERT_TRUE(WaitFor([&] { return Positions()[1] > before[1]; }, milliseconds(10000))) << "the jog did not start";
    keyboard.SendKey(window, XK_Left, 0);
    keyboard.Click(window, buttons.back().CentreX(), buttons.back().CentreY());
    // Yes and No, where neither Continue nor STOP was: a pressed STOP that is still shown looks different too.
    std::vector<TArea> question;
    const auto asked = [&] {
      question = CaptionButtons(keyboard.Look(window));
      return question.size() == 2 && std::none_of(question.begin(), question.end(), [&](const TArea& answer) {
               return answer.Overlaps(buttons.front()) || answer.Overlaps(buttons.back());
             });
    };
    ASSERT_TRUE(WaitFor(asked, milliseconds(10000))) << "STOP did not ask";
    const int bells = keyboard.Bells();
    const TAxes atYes = Positions();
    keyboard.Click(window, question.front().CentreX(), question.front().CentreY());

    ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows("Warning").empty(); }, milliseconds(60000))) << Log();
    ASSERT_TRUE(WaitUntilTheMachineStands(milliseconds(500)));
    const TAxes stood = Positions();
    EXPECT_LE(stood[1] - atYes[1], rampSteps) << "steps after Yes";
    EXPECT_LT(stood[1] - before[1], jogSteps) << "the jog ran to its end";
    EXPECT_EQ(stood[0], before[0]) << "the job or the second jog moved";
    EXPECT_EQ(stood[2], before[2]);
    EXPECT_EQ(keyboard.Bells() - bells, 1) << "the jog's beep";

    const unsigned long warning = keyboard.ShownWindows("Warning").front();
    ASSERT_TRUE(PressUntilClosed(keyboard, "Warning", warning, [&] { keyboard.SendKey(warning, XK_Return, 0); }));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(program / "ArchiveSool" / c.job); }, milliseconds(10000))) << Log();
    EXPECT_THAT(Log(), ::testing::HasSubstr(" [!] The user stopped the processing of the file \"" + c.job + "\""));
    EXPECT_EQ(AxesText(Positions()), AxesText(stood)) << "the machine moved after the job";
  }
}

// The pause key during a long move with the stored ramp (a factor of 1, so that braking from 10 mm/s takes
// seconds), at once the Up key in the pause window, whose 1 mm jog waits for the move to stand, and STOP
// and Yes while the move still brakes: the jog makes no step and beeps as not completed; after Yes the
// machine makes at most the rest of the move's braking. While the warning that the user stopped the job is
// open, the job is not filed and the next job waits in the spool folder; once it is answered, the stopped
// job is filed and the next one runs whole.
TEST_F(ControllerProcessRoad, AStopConfirmedWhileAJogWaitsForTheBrakingMoveKeepsTheJogFromStepping) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  TXKeyboard keyboard(display.Name());
  ASSERT_TRUE(keyboard.Connected());
  scale.stepsPerMmXY = 1600;
  WriteSettings(false, DWord("BeginSearchAfterLoad", 1));
  ASSERT_NO_FATAL_FAILURE(StartSearchingOn(display, keyboard));
  const int64_t rampSteps = 500;
  WriteText(spool / "brake.kf",
            "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nPowerXYZ 1,1,1\r\nMoveXY 8000,0\r\n");  // 200 mm
  unsigned long pause = 0;
  // At full speed, beyond the ramp.
  ASSERT_NO_FATAL_FAILURE(PauseTheMove(keyboard, 4 * rampSteps, pause));
  keyboard.Focus(pause);
  keyboard.SendKey(pause, XK_Up, 0);
  std::vector<TArea> buttons;
  ASSERT_TRUE(WaitFor([&] { return (buttons = CaptionButtons(keyboard.Look(pause))).size() == 2; },
                      milliseconds(10000)));
  keyboard.Click(pause, buttons.back().CentreX(), buttons.back().CentreY());
  std::vector<TArea> question;
  ASSERT_TRUE(WaitFor(
      [&] {
        question = CaptionButtons(keyboard.Look(pause));
        return question.size() == 2 && !question.front().Overlaps(buttons.front()) &&
               !question.front().Overlaps(buttons.back());
      },
      milliseconds(10000)))
      << "STOP did not ask";
  const int bells = keyboard.Bells();
  const size_t writes = TraceWrites();
  std::this_thread::sleep_for(milliseconds(100));
  ASSERT_GT(TraceWrites(), writes) << "the move no longer brakes: the case was missed";
  const TAxes atYes = Positions();
  keyboard.Click(pause, question.front().CentreX(), question.front().CentreY());

  ASSERT_TRUE(WaitFor([&] { return !keyboard.ShownWindows("Warning").empty(); }, milliseconds(60000))) << Log();
  ASSERT_TRUE(WaitUntilTheMachineStands(milliseconds(1000)));
  const TAxes stood = Positions();
  EXPECT_EQ(stood[1], atYes[1]) << "steps of the jog";
  EXPECT_LE(stood[0] - atYes[0], rampSteps) << "steps after Yes";
  EXPECT_EQ(stood[2], atYes[2]);
  EXPECT_EQ(keyboard.Bells() - bells, 1) << "the jog's beep";

  WriteText(spool / "next.kf", "PointsPerMm 40\r\nMaxSpeedTravelXY 10\r\nPowerXYZ 1,1,1\r\nMoveXY 1,0\r\n");
  std::this_thread::sleep_for(milliseconds(3000));  // three looks into the spool folder
  EXPECT_TRUE(fs::exists(spool / "next.kf")) << "a job was taken while the warning was open";
  EXPECT_FALSE(fs::exists(program / "ArchiveSool" / "brake.kf")) << "filed before the warning was answered";
  EXPECT_EQ(AxesText(Positions()), AxesText(stood)) << "the machine moved while the warning was open";

  const unsigned long warning = keyboard.ShownWindows("Warning").front();
  ASSERT_TRUE(PressUntilClosed(keyboard, "Warning", warning, [&] { keyboard.SendKey(warning, XK_Return, 0); }));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(program / "ArchiveSool" / "brake.kf"); }, milliseconds(10000))) << Log();
  EXPECT_THAT(Log(), ::testing::HasSubstr(" [!] The user stopped the processing of the file \"brake.kf\""));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(program / "ArchiveSool" / "next.kf"); }, milliseconds(30000))) << Log();
  EXPECT_THAT(Log(), ::testing::HasSubstr(" [!] FINAL processing of file \"next.kf\" !!!"));
  EXPECT_EQ(AxesText(Positions()), AxesText({stood[0] + 40, stood[1], stood[2]})) << "the next job's move of 40 steps";
}

}  // namespace
}  // namespace strovex
