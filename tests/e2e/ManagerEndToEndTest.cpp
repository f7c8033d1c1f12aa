// The controller program as an operator runs it: a copy of the program folder with the simulated
// machine, its own settings store, spool folders and lock folder, and the offscreen window platform.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Opens the file in binary mode so the "\r\n" line ends reach the file as written. If the file
// cannot be opened, nothing is written and no error is raised.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Polls every 50 ms until the limit passes. It then checks once more, so a condition that became
// true during the last sleep still counts. With 20 seconds that is about 400 polls before it gives
// up with false.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The last trace line's axis positions: "<µs>,<word>,<x>,<y>,<z>".
std::vector<long> LastPositions(const fs::path& trace) {
  // Reads the whole trace again on each call and keeps the last non-empty line, so a trailing line
  // end does not hide the last record. An empty trace gives an empty vector.
  std::istringstream lines(strovex::test_support::ReadFile(trace));
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  std::vector<long> fields;
  std::istringstream parts(last);
  std::string part;
  // Skips the first two fields and parses the rest as numbers: "1500,7,120,40,0" gives {120, 40,
  // 0}. A field that is not a number makes std::stol throw.
  for (int i = 0; std::getline(parts, part, ','); ++i)
    if (i >= 2) fields.push_back(std::stol(part));
  return fields;
}

// Each test runs in a fresh folder with its own copy of the program. The two processes let a
// second instance be started while the first is running.
class ManagerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(std::getenv("STROVEX_TEST_TMP")) / "manager-e2e";
    // Removes whatever an earlier run left, so old log lines or filed jobs cannot satisfy this
    // run's waits. It also keeps copy_file from failing on files that already exist.
    fs::remove_all(root);
    program = root / "program";
    fs::create_directories(program / "dll");
    // The program and its io library are copied into program/ and program/dll. The program creates
    // its LOG, TempSpool and ArchiveSool folders under this copy, which is where the tests look
    // for them.
    fs::copy_file(STROVEX_MANAGER_EXE, program / "StrovexCNCManager");
    fs::copy_file(STROVEX_IO_LIBRARY, program / "dll" / "io.so");
    spool = root / "spool";
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    // The runtime folder is made owner-only. It becomes XDG_RUNTIME_DIR, where the single-instance
    // lock socket is created.
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The settings store is a registry export with CRLF line ends. It switches searching on at
    // load with no interval between searches, and points the spool folder at this test's folder.
    // This is why the first instance logs "Search run" without any operator step.
    WriteText(root / "registry.reg",
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00]\r\n"
              "\"BeginSearchAfterLoad\"=dword:00000001\r\n\"SearchInterval\"=dword:00000000\r\n"
              "\"SpoolDir\"=\"" + spool.string() + "\"\r\n");
    // Starts from the caller's environment. The settings store, simulator trace, home folder and
    // runtime folder are all moved under root, and the offscreen platform needs no display.
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("STROVEX_REGISTRY", QString::fromStdString((root / "registry.reg").string()));
    environment.insert("STROVEX_SIM_TRACE", QString::fromStdString((root / "trace.csv").string()));
    environment.insert("HOME", QString::fromStdString((root / "home").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
  }
  // Kills any instance still running after a failed assertion. Otherwise it would keep holding the
  // lock and the folder when the next test starts.
  void TearDown() override {
    for (QProcess* process : {&first, &second}) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }

  void Start(QProcess& process) {
    process.setProcessEnvironment(environment);
    // Only standard output is forwarded. Standard error stays in the QProcess, so the tests can
    // read the "already running" and "Application Error" messages with readAllStandardError.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.start(QString::fromStdString((program / "StrovexCNCManager").string()), {});
    ASSERT_TRUE(process.waitForStarted(5000));
  }
  // Joins every file under program/LOG, in directory order, on each call, so a LogHas polled
  // inside WaitFor sees lines as they are written. The result is empty until the program creates
  // the folder.
  std::string Log() const {
    std::string text;
    if (fs::exists(program / "LOG"))
      for (const auto& entry : fs::directory_iterator(program / "LOG")) text += strovex::test_support::ReadFile(entry.path());
    return text;
  }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

  fs::path root, program, spool;
  QProcessEnvironment environment;
  QProcess first, second;
};

TEST_F(ManagerEndToEnd, RunsSpooledJobsFilesThemAndKeepsFailedOnesBack) {
  Start(first);
  // "Search run" is the sign that the first instance has loaded its settings and holds the lock.
  // Only then is a second start certain to find it.
  ASSERT_TRUE(WaitFor([&] { return LogHas(" [+] Search run"); }, std::chrono::seconds(20))) << Log();

  // A second start says so and ends at once with 1, and leaves the log alone.
  const std::string logBefore = Log();
  Start(second);
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "StrovexCNCManager is already running.\n");
  EXPECT_EQ(Log(), logBefore);

  // A job dropped into the spool folder runs and is filed.
  WriteText(spool / "job.kf",
            "PointsPerMm 40\r\nMaxSpeedTravelXY 50\r\nMaxSpeedCuttingXY 50\r\nMaxSpeedZ 50\r\nPowerXYZ 1,1,1\r\n"
            "MoveXY 2,1\r\nMoveZ 1\r\nMoveXY 1,0\r\nMoveZ -1\r\n");
  // The completed job is expected in the program folder's archive folder, not beside the spool
  // folder.
  const fs::path completed = program / "ArchiveSool" / "job.kf";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(completed); }, std::chrono::seconds(60))) << Log();
  EXPECT_FALSE(fs::exists(spool / "job.kf"));
  EXPECT_FALSE(fs::exists(program / "TempSpool" / "job.kf"));
  // The job's path in the jobs-processing folder, as the log names it in the move and filing
  // lines.
  const std::string moved = (program / "TempSpool" / "job.kf").string();
  for (const std::string& line :
       {" [~] Found file \"" + (spool / "job.kf").string() + "\" !",
        " [*] Moved the file \"" + (spool / "job.kf").string() + "\" Into \"" + moved + "\"!!!",
        std::string(" [!] Start processing the file \"job.kf\"..."),
        std::string(" [!] FINAL processing of file \"job.kf\" !!!"),
        " [*] Moved the processed file \"" + moved + "\" into \"" + completed.string() + "\"!!!"})
    EXPECT_TRUE(LogHas(line)) << line << "\n" << Log();
  // 40 points per mm and 40 steps per point: X 3 points, Y 1 point, Z down one point and up again.
  EXPECT_EQ(LastPositions(root / "trace.csv"), (std::vector<long>{120, 40, 0}));

  // A job with a syntax error stays in the jobs-processing folder and switches searching off.
  WriteText(spool / "bad.kf", "PointsPerMm 40\r\nBogus 1\r\n");
  // A job with a syntax error must stop processing, and that stop is logged with the file's name.
  ASSERT_TRUE(WaitFor([&] { return LogHas(" [!!!] Process Stopped! (bad.kf)"); }, std::chrono::seconds(30)))
      << Log();
  EXPECT_TRUE(fs::exists(program / "TempSpool" / "bad.kf"));
  EXPECT_FALSE(fs::exists(program / "ArchiveSool" / "bad.kf"));
  // The reader's message, wrapped with the file it came from and naming the line.
  EXPECT_TRUE(LogHas(" [!!!] \"Error reading file \"" + (program / "TempSpool" / "bad.kf").string() +
                     "\" \r\nSys. error is:\"Unknown command \"BOGUS\"\" in line 2\"\r\n"))
      << Log();
  // After the failed job, searching is switched off but the instance keeps running: the error
  // stops the search, not the program.
  EXPECT_TRUE(WaitFor([&] { return LogHas(" [-] Search stop"); }, std::chrono::seconds(5)));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ManagerEndToEnd, AKilledInstanceLeavesNothingThatBlocksTheNextStart) {
  Start(first);
  ASSERT_TRUE(WaitFor([&] { return LogHas(" [+] Search run"); }, std::chrono::seconds(20))) << Log();
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  // The process was killed, so it did no cleanup. symlink_status checks the socket's own entry in
  // the runtime folder.
  const fs::path socket = root / "run" / "MutexForKestrelForgePlotterManager.socket";
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket))) << "the killed instance's socket was expected to stay";

  // The next start runs; a start after it reaches it through a socket of its own.
  fs::remove_all(program / "LOG");
  // LOG was cleared just before this start, so this wait can only be satisfied by the new
  // instance's "Search run" line, not by the killed one's.
  Start(first);
  ASSERT_TRUE(WaitFor([&] { return LogHas(" [+] Search run"); }, std::chrono::seconds(20))) << Log();
  Start(second);
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "StrovexCNCManager is already running.\n");
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ManagerEndToEnd, ALockThatCannotBeTakenIsAnApplicationErrorNotACrash) {
  // The runtime folder is pointed at a path that was never created, so the lock cannot be opened.
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "missing").string()));
  Start(first);
  // The error box waits for the operator; its text also goes to the error stream.
  std::string errors;
  // Each poll waits up to 50 ms for output and collects standard error. It is done once the
  // message appears or the process has ended, because the error box may keep the process running.
  const bool reported = WaitFor(
      [&] {
        first.waitForReadyRead(50);
        errors += first.readAllStandardError().toStdString();
        return errors.find("Application Error: Cannot open the lock file") != std::string::npos ||
               first.state() == QProcess::NotRunning;
      },
      std::chrono::seconds(20));
  ASSERT_TRUE(reported);
  EXPECT_NE(errors.find("Application Error: Cannot open the lock file"), std::string::npos) << errors;
  // The exit code is checked only if the process ended by itself. A process still showing the box
  // is killed in TearDown.
  if (first.state() == QProcess::NotRunning) {
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 1);
  }
  // No LOG folder exists, so the lock failure comes before anything is logged.
  EXPECT_FALSE(fs::exists(program / "LOG"));
}

}  // namespace
