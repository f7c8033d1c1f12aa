/*
 * Exercises the job pickup through a spool fixture. Files written into the spool folder are
 * noticed on timer ticks, moved into the processing folder, handed to a recording runner and then
 * filed in the completed folder. The fixture's mover, runner, view and log record what happened
 * and offer hooks that inject failures at chosen steps. Ticks advances the search timer one second
 * at a time, so each test counts idle seconds, stability checks and runs by the ticks it gives.
 * Log lines are compared verbatim, so their wording and escaping are part of what is checked.
 */
#include "controller/JobPickup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "controller/tests/SpoolFixture.h"
#include "jobs/TKFFileReader.h"
#include "platform/FileDescriptor.h"
#include "platform/LogEscape.h"

namespace strovex {
namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// Adds to the spool fixture a job body that parses the file for real, plus two queries over the
// captured log lines.
class JobPickupTest : public test_support::SpoolFixture {
 protected:
  // What the job sender does first with a job file: its errors quote text of the file.
  static void ReadLikeTheSender(const std::string& path) {
    // Parsing the file here makes the reader's errors, which quote the file's text, reach the
    // pickup's error handling and the log.
    TKFFileReader reader(-1);
    reader.LoadFromFile(path);
  }
  // Counts only whole-line matches, so a message logged twice, or with extra text around it, is
  // told apart from one logged once.
  long LogCount(const std::string& line) const { return std::count(log->lines.begin(), log->lines.end(), line); }
  // Substring search over every line, used to prove that no text from a linked file ever reached
  // the log.
  bool LogMentions(const std::string& text) const {
    return std::any_of(log->lines.begin(), log->lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
};

// Well-formed UTF-8 (as the C library's converter judges it) without control characters other than the
// CR LF of line breaks.
bool ReadableText(const std::string& text) {
  // Converting to UTF-32LE lets iconv decide well-formedness; any invalid or truncated sequence
  // makes the call return -1.
  iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  std::string input = text;
  // Each input byte yields at most one code point of 4 bytes, so 4 * size plus slack always holds
  // the output.
  std::string output(4 * text.size() + 4, '\0');
  char* in = input.data();
  char* out = output.data();
  size_t inLeft = input.size(), outLeft = output.size();
  const bool wellFormed = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!wellFormed) return false;
  // Only the part of the buffer iconv actually filled (size minus outLeft) is scanned, one 4-byte
  // code point at a time.
  for (size_t i = 0; i < output.size() - outLeft; i += 4) {
    const auto b = reinterpret_cast<const unsigned char*>(output.data() + i);
    // Rebuilds the code point from its little-endian bytes; the top byte is widened first so the
    // shift by 24 cannot overflow int.
    const uint32_t c = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    // Rejects C0 controls except CR and LF, DEL (0x7F) and the C1 range 0x80 to 0x9F; a tab, for
    // example, makes the text unreadable.
    if ((c < 0x20 && c != '\r' && c != '\n') || (c >= 0x7F && c <= 0x9F)) return false;
  }
  return true;
}

// With an interval of 5, a job starts on the sixth idle tick and only one file is taken per
// interval, the first in name order.
TEST_F(JobPickupTest, RunsOneJobPerIntervalInNameOrderAndFilesIt) {
  pickup->SetSearchInterval(5);
  WriteFile(Spool("b.kf"), "B");
  WriteFile(Spool("a.kf"), "A");
  pickup->SetSearching(true);
  EXPECT_TRUE(view.timerOn);
  EXPECT_TRUE(log->Has(" [+] Search run"));

  // Five ticks count the interval up to 5 without a run; the position shown in the view tracks
  // that count.
  Ticks(5);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_EQ(view.position, 5);
  Ticks(1);  // the sixth idle second
  // Although b.kf was written first, a.kf sorts first and is the one taken; the runner gets the
  // processing-folder path, not the spool one.
  ASSERT_EQ(runner.runs, std::vector<std::string>{Temp("a.kf")});
  EXPECT_EQ(view.position, 0);
  EXPECT_EQ(ReadFile(Archive("a.kf")), "A");
  EXPECT_FALSE(Exists(Temp("a.kf")));
  EXPECT_TRUE(Exists(Spool("b.kf")));

  // b.kf needs a full fresh interval after the first job: five more ticks still leave a single
  // run.
  Ticks(5);
  EXPECT_EQ(runner.runs.size(), 1u);
  Ticks(1);
  ASSERT_EQ(runner.runs.size(), 2u);
  EXPECT_EQ(runner.runs[1], Temp("b.kf"));
  EXPECT_TRUE(pickup->Searching());
  EXPECT_TRUE(view.errors.empty());

  const std::vector<std::string> expected = {
      " [~] Found file \"" + Spool("a.kf") + "\" !",
      " [*] Moved the file \"" + Spool("a.kf") + "\" Into \"" + Temp("a.kf") + "\"!!!",
      " [!] Start processing the file \"a.kf\"...",
      " [!] FINAL processing of file \"a.kf\" !!!",
      " [*] Moved the processed file \"" + Temp("a.kf") + "\" into \"" + Archive("a.kf") + "\"!!!",
  };
  // Other lines may come before the job's lines, so the check anchors on the first 'Found file'
  // line and then expects exactly the next five in order.
  const auto first = std::find(log->lines.begin(), log->lines.end(), expected[0]);
  ASSERT_NE(first, log->lines.end());
  EXPECT_EQ(std::vector<std::string>(first, first + 5), expected);
}

// With interval 0 every tick may pick up, yet a file is taken only after two ticks in a row see it
// unchanged.
TEST_F(JobPickupTest, TakesAFileOnlyOnceItStoodStillForOneTick) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("a.kf"), "part");
  Ticks(1);  // first seen
  EXPECT_TRUE(runner.runs.empty());
  WriteFile(Spool("a.kf"), "part and more");
  Ticks(1);  // grew since the last tick: still being copied
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(Exists(Spool("a.kf")));
  Ticks(1);  // unchanged for one tick
  EXPECT_EQ(runner.runs, std::vector<std::string>{Temp("a.kf")});
  EXPECT_EQ(ReadFile(Archive("a.kf")), "part and more");
}

// The waiting file is tracked by identity: when a.kf is replaced by b.kf, the one-tick stability
// wait starts over for the new file.
TEST_F(JobPickupTest, AFileReplacedByAnotherOfTheSameNameWaitsAgain) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("a.kf"), "one");
  Ticks(1);
  std::filesystem::remove(Spool("a.kf"));
  WriteFile(Spool("b.kf"), "two");
  Ticks(1);  // the first file is now another one
  EXPECT_TRUE(runner.runs.empty());
  Ticks(1);
  EXPECT_EQ(runner.runs, std::vector<std::string>{Temp("b.kf")});
}

// The mover hook deletes the file just before the move, so the pickup must treat a missing source
// as a logged skip, not as an error.
TEST_F(JobPickupTest, AVanishedFileIsLoggedAndSkippedWithSearchingLeftOn) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("a.kf"), "A");
  mover.beforeMove = [](const std::string& from) { std::filesystem::remove(from); };
  Ticks(2);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(log->Has(" [!] The file \"" + Spool("a.kf") + "\" has vanished before it could be moved"));
  EXPECT_FALSE(log->HasPrefix(" [*] Moved"));
  EXPECT_TRUE(pickup->Searching());
  EXPECT_TRUE(view.errors.empty());
}

// A move into the processing folder that fails escapes from the tick as an exception, and the file
// stays in the spool folder.
TEST_F(JobPickupTest, AFailedPickUpMoveIsAnErrorWithoutAMovedLine) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("a.kf"), "A");
  mover.failUnder = folders.TempSpoolDir;
  // The first tick only notes the file; the second is the one that tries the move and throws.
  Ticks(1);
  EXPECT_THROW(Ticks(1), std::exception);
  EXPECT_TRUE(Exists(Spool("a.kf")));
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_FALSE(log->HasPrefix(" [*] Moved"));
}

// ProcessJob is called directly on a file already in the processing folder; the job runs once, but
// filing it fails.
TEST_F(JobPickupTest, AJobThatCannotBeFiledIsAnErrorAndStaysInTheProcessingFolder) {
  WriteFile(Temp("a.kf"), "A");
  mover.failUnder = folders.ArchiveSpoolDir;  // the completed folder refuses the file
  pickup->SetSearching(true);
  pickup->ProcessJob(Temp("a.kf"));
  EXPECT_EQ(runner.runs.size(), 1u);
  EXPECT_TRUE(Exists(Temp("a.kf")));
  EXPECT_FALSE(log->HasPrefix(" [*] Moved the processed file"));
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("has been executed but not filed"), std::string::npos);
  EXPECT_TRUE(log->Has(" [!!!] Process Stopped! (a.kf)"));
  EXPECT_FALSE(pickup->Searching());
  // After the failure, searching is off and the view shows no current job.
  EXPECT_EQ(view.current, "none");
}

// A job that throws shows its message unchanged as the error, logs it in quotes, and stops
// searching and its timer.
TEST_F(JobPickupTest, AFailedJobStaysSwitchesSearchingOffAndShowsItsError) {
  WriteFile(Temp("a.kf"), "A");
  runner.job = [](const std::string&) { throw std::runtime_error("Error processing (file \"a.kf\")\r\nError: bad"); };
  pickup->SetSearching(true);
  pickup->ProcessJob(Temp("a.kf"));
  EXPECT_TRUE(Exists(Temp("a.kf")));
  EXPECT_EQ(view.errors, std::vector<std::string>{"Error processing (file \"a.kf\")\r\nError: bad"});
  EXPECT_TRUE(log->Has(" [!!!] \"Error processing (file \"a.kf\")\r\nError: bad\""));
  EXPECT_TRUE(log->Has(" [!!!] Process Stopped! (a.kf)"));
  EXPECT_TRUE(log->Has(" [-] Search stop"));
  EXPECT_FALSE(pickup->Searching());
  EXPECT_FALSE(view.timerOn);
}

// A user stop still files the job; the archive name gets the first free suffix, so with a.kf and
// a_2.kf taken the file becomes a_3.kf.
TEST_F(JobPickupTest, AStoppedJobIsFiledUnderAFreeNameAndSearchingIsRestored) {
  WriteFile(Temp("a.kf"), "A");
  WriteFile(Archive("a.kf"), "old");
  WriteFile(Archive("a_2.kf"), "older");
  runner.stopped = true;
  pickup->ProcessJob(Temp("a.kf"));
  EXPECT_TRUE(log->Has(" [!] The user stopped the processing of the file \"a.kf\""));
  EXPECT_EQ(ReadFile(Archive("a_3.kf")), "A");
  EXPECT_EQ(ReadFile(Archive("a.kf")), "old");
  // Searching ran for the job only and is off again.
  EXPECT_TRUE(log->Has(" [+] Search run"));
  EXPECT_FALSE(pickup->Searching());
  EXPECT_FALSE(view.shownSearching);
  EXPECT_TRUE(view.errors.empty());
}

// Searching that the job itself switches off stays off after the job ends, rather than being
// restored to on.
TEST_F(JobPickupTest, AnErrorShownDuringAJobKeepsSearchingOffAfterIt) {
  WriteFile(Temp("a.kf"), "A");
  runner.job = [&](const std::string&) { pickup->SetSearching(false); };
  pickup->SetSearching(true);
  pickup->ProcessJob(Temp("a.kf"));
  EXPECT_TRUE(Exists(Archive("a.kf")));
  EXPECT_FALSE(pickup->Searching());
}

// The job calls Tick four times to stand in for timer messages handled while it runs; none of them
// may start b.kf.
TEST_F(JobPickupTest, TicksInsideARunningJobStartNothing) {
  pickup->SetSearchInterval(0);
  WriteFile(Spool("a.kf"), "A");
  WriteFile(Spool("b.kf"), "B");
  pickup->SetSearching(true);
  int nested = 0;
  runner.job = [&](const std::string&) {
    // The job pumps messages: the search timer fires again while it runs.
    for (int i = 0; i < 4; ++i) pickup->Tick();
    nested = static_cast<int>(runner.runs.size());
  };
  Ticks(2);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(runner.runs.size(), 1u);
  EXPECT_TRUE(Exists(Spool("b.kf")));
}

// The name holds a newline and an ESC; the log must show them as uppercase hex escapes so that
// each log entry stays on one line.
TEST_F(JobPickupTest, ControlCharactersInFileNamesAreEscapedInTheLog) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("evil\nname\x1b.kf"), "A");
  Ticks(2);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_TRUE(log->Has(" [!] Start processing the file \"evil\\x0Aname\\x1B.kf\"..."));
  for (const auto& line : log->lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  }
}

// Links are never moved or run, whether they point at a file or at nothing, and each one is logged
// once however many ticks see it.
TEST_F(JobPickupTest, SymbolicLinksAreNeverTakenNorFollowedAndAreLoggedOnce) {
  runner.job = ReadLikeTheSender;
  const std::string secret = root + "passwd";
  WriteFile(secret, "root:x:0:0:secret first line\n");
  std::filesystem::create_symlink(secret, Spool("a.kf"));
  std::filesystem::create_symlink(root + "nowhere", Spool("b.kf"));
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  // Six ticks give many chances to log a link again; the count below must still be one per link.
  Ticks(6);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(Exists(Spool("a.kf")));
  for (const char* name : {"a.kf", "b.kf"})
    EXPECT_EQ(LogCount(" [!] The file \"" + Spool(name) + "\" is a symbolic link and is left alone"), 1) << name;

  // A regular job file behind the links is taken as usual.
  WriteFile(Spool("c.kf"), "PointsPerMm 40\r\n");
  // A regular file written after the links is still picked up, so the links do not block the
  // folder.
  Ticks(2);
  EXPECT_EQ(runner.runs, std::vector<std::string>{Temp("c.kf")});
  EXPECT_TRUE(view.errors.empty());
  // The link target's text must not appear anywhere in the log, not even in an error quote.
  EXPECT_FALSE(LogMentions("secret"));
  // Gone and back: named again.
  std::filesystem::remove(Spool("b.kf"));
  // One tick without the link clears its record, so a link created again under the same name is
  // logged a second time.
  Ticks(1);
  std::filesystem::create_symlink(root + "nowhere", Spool("b.kf"));
  Ticks(1);
  EXPECT_EQ(LogCount(" [!] The file \"" + Spool("b.kf") + "\" is a symbolic link and is left alone"), 2);
}

// The hook replaces the regular file with a link just before the move, so the link arrives in the
// processing folder and must be caught there.
TEST_F(JobPickupTest, ALinkPutInTheFilesPlaceJustBeforeTheMoveIsNeverRun) {
  runner.job = ReadLikeTheSender;
  const std::string secret = root + "passwd";
  WriteFile(secret, "root:x:0:0:secret first line\n");
  WriteFile(Spool("a.kf"), "PointsPerMm 40\r\n");
  mover.beforeMove = [&](const std::string& from) {
    std::filesystem::remove(from);
    std::filesystem::create_symlink(secret, from);
  };
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  Ticks(2);
  EXPECT_TRUE(runner.runs.empty());
  // The warning names the processing-folder path, showing the check happens after the move and
  // before the run.
  EXPECT_TRUE(log->Has(" [!] The file \"" + Temp("a.kf") + "\" is a symbolic link and is left alone"));
  EXPECT_FALSE(LogMentions("secret"));
  EXPECT_TRUE(view.errors.empty());
}

// A file that stays the same size but is still open for writing must not be taken, however many
// ticks pass.
TEST_F(JobPickupTest, AFileStillOpenForWritingIsTakenOnlyOnceClosed) {
  pickup->SetSearchInterval(0);
  pickup->SetSearching(true);
  WriteFile(Spool("a.kf"), "PointsPerMm 40\r\n");
  {
    // The writer pauses for longer than a tick between its lines: the file stands still meanwhile.
    TFd writer(open(Spool("a.kf").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_GE(writer.Get(), 0);
    // Five ticks with no growth would normally be enough to take the file; the open writer alone
    // holds it back.
    Ticks(5);
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_TRUE(Exists(Spool("a.kf")));
  }
  // Once the writer's block has ended, one further tick is enough to take the file.
  Ticks(1);
  EXPECT_EQ(runner.runs, std::vector<std::string>{Temp("a.kf")});
}

// A fixed seed makes the 1 MiB of random bytes repeat across runs; the second text is a single
// 100000-digit number after a key.
TEST_F(JobPickupTest, AJobOfRandomBytesLeavesTheLogAndTheErrorReadable) {
  runner.job = ReadLikeTheSender;
  std::mt19937 random(22);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string digits = "PointsPerMm " + std::string(100000, '4');
  for (const std::string& text : {noise, digits}) {
    WriteFile(Temp("noise.kf"), text);
    view.errors.clear();
    pickup->ProcessJob(Temp("noise.kf"));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_TRUE(ReadableText(view.errors[0])) << EscapeForLog(view.errors[0]);
    EXPECT_LT(view.errors[0].size(), 1000u);
    EXPECT_NE(view.errors[0].find(" in line 1"), std::string::npos) << view.errors[0];
  }
  // Every log line written during both jobs must also be readable and short, so the file's raw
  // bytes never reach the log whole.
  for (const std::string& line : log->lines) {
    EXPECT_TRUE(ReadableText(line)) << EscapeForLog(line);
    EXPECT_LT(line.size(), 1000u);
  }
}

// Opening a file by hand runs a copy of it; chosen.kf is already taken in the processing folder,
// so the copy becomes chosen_2.kf.
TEST_F(JobPickupTest, OpenAndProcessRunsACopyAndLeavesTheChosenFile) {
  const std::string chosen = root + "chosen.KF";
  WriteFile(chosen, "C");
  WriteFile(Temp("chosen.kf"), "waiting");
  pickup->OpenAndProcess(chosen);
  // The chosen file, with its uppercase extension, is left unchanged; only the copy is run and
  // filed.
  EXPECT_EQ(ReadFile(chosen), "C");
  EXPECT_EQ(runner.runs, std::vector<std::string>{Temp("chosen_2.kf")});
  EXPECT_TRUE(log->Has(" [.] Manual Open File \"" + chosen + "\""));
  EXPECT_TRUE(log->Has(" [*] Copied the opened file \"" + chosen + "\" into \"" + Temp("chosen_2.kf") + "\"!!!"));
  EXPECT_EQ(ReadFile(Archive("chosen_2.kf")), "C");
  EXPECT_EQ(ReadFile(Temp("chosen.kf")), "waiting");
}

// Running a filed job again from the panel refiles it under the next free name, a_2.kf, and
// removes the old a.kf.
TEST_F(JobPickupTest, PanelRunsAgainAndDeletes) {
  WriteFile(Archive("a.kf"), "A");
  pickup->ProcessFromPanel(Archive("a.kf"));
  EXPECT_TRUE(log->Has(" [.] Manual processing file \"" + Archive("a.kf") + "\" From File Panel..."));
  EXPECT_EQ(ReadFile(Archive("a_2.kf")), "A");
  EXPECT_FALSE(Exists(Archive("a.kf")));

  pickup->DeleteFromPanel(Archive("a_2.kf"));
  EXPECT_FALSE(Exists(Archive("a_2.kf")));
  EXPECT_TRUE(log->Has(" [.*] Manually deleted the file \"" + Archive("a_2.kf") + "\" From The File Panel"));
  // Deleting a file that no longer exists throws instead of being logged as done.
  EXPECT_THROW(pickup->DeleteFromPanel(Archive("a_2.kf")), std::exception);
}

// Ticks that only count the interval do not touch the folder; the third tick, which tries the
// pickup, reports the missing folder.
TEST_F(JobPickupTest, AMissingSpoolFolderIsReportedAtThePickUpOnly) {
  pickup->SetSearchInterval(2);
  std::filesystem::remove(folders.SpoolDir);
  pickup->SetSearching(true);
  Ticks(2);
  try {
    pickup->Tick();
    ADD_FAILURE() << "no error";
  } catch (const ESpoolError& e) {
    EXPECT_EQ(std::string(e.what()), "Directory " + folders.SpoolDir + " does not exist!");
  }
}

}  // namespace
}  // namespace strovex
