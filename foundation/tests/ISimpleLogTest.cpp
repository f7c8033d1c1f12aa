/*
 * Checks TISimpleLog, which writes one file per day under a LOG subfolder of the given folder and
 * stamps each line with the date and time from a clock the test controls. The fixture's clock
 * lambda returns the member now, so changing now between calls moves the log across seconds and
 * days. Read loads a day's file whole, so tests compare exact bytes, including the \r\n line ends.
 * Opening writes a start line and destruction writes a stop line. A day change moves to the next
 * day's file without a new start line.
 */
#include "foundation/ISimpleLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/EInOutError.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

class ISimpleLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_support::MakeTempDir();
    folder = root.string() + "/";
  }

  std::unique_ptr<TISimpleLog> MakeLog() {
    // The lambda captures this, so each stamp reads now at the moment of the call. The separators
    // '/' and ':' give stamps in the shape used by Start and Stop.
    return std::make_unique<TISimpleLog>("log", folder, [this] { return now; }, TDateTimeSeparators{'/', ':'});
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(root / "LOG" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static std::string Start(const std::string& stamp) {
    return stamp + " : " + std::string(TISimpleLog::kStartLine) + "\r\n";
  }
  static std::string Stop(const std::string& stamp) {
    return stamp + " : " + std::string(TISimpleLog::kStopLine) + "\r\n";
  }

  fs::path root;
  std::string folder;
  TLocalDateTime now{2026, 12, 13, 8, 5, 9};
};

TEST_F(ISimpleLogTest, WritesTheDaysFileFromTheStartLineToTheStopLine) {
  auto log = MakeLog();
  EXPECT_TRUE(log->Opened());
  // The file name is the given name, then two digits each of year, month and day, then .LOG.
  EXPECT_EQ(log->FileName(), folder + "LOG/log261213.LOG");
  EXPECT_EQ(log->OpenDate(), 46369.0);  // 13 December 2026, time of day 0
  now.second = 10;
  log->Add("first");
  log->Add("");
  // Text is written as given: a line break inside it gets no stamp of its own.
  log->Add("two\r\nlines");
  log->LogFmt("*** \"%s\" ***", "Manager reports");
  now.second = 11;
  // Destroying the log writes the stop line, stamped with the time at that moment.
  log.reset();
  EXPECT_EQ(Read("log261213.LOG"), Start("13/12/2026 08:05:09") +
                                       "13/12/2026 08:05:10 : first\r\n"
                                       "13/12/2026 08:05:10 : \r\n"
                                       "13/12/2026 08:05:10 : two\r\nlines\r\n"
                                       "13/12/2026 08:05:10 : *** \"Manager reports\" ***\r\n" +
                                       Stop("13/12/2026 08:05:11"));
}

TEST_F(ISimpleLogTest, AppendsToAnExistingFileOfTheDay) {
  fs::create_directories(root / "LOG");
  // A file already present for the day is appended to, not replaced.
  std::ofstream(root / "LOG" / "log261213.LOG", std::ios::binary) << "earlier\r\n";
  auto log = MakeLog();
  log->Add("later");
  EXPECT_EQ(Read("log261213.LOG"), "earlier\r\n" + Start("13/12/2026 08:05:09") + "13/12/2026 08:05:09 : later\r\n");
}

TEST_F(ISimpleLogTest, EntriesEitherSideOfMidnightLandInTwoFiles) {
  now = {2026, 12, 31, 23, 59, 59};
  auto log = MakeLog();
  log->Add("old year");
  now = {2027, 1, 1, 0, 0, 1};
  log->Add("new year");
  // The Add after the day change moves to the new day's file, and that file gets no start line.
  EXPECT_EQ(log->FileName(), folder + "LOG/log270101.LOG");
  EXPECT_EQ(Read("log261231.LOG"), Start("31/12/2026 23:59:59") + "31/12/2026 23:59:59 : old year\r\n");
  EXPECT_EQ(Read("log270101.LOG"), "01/01/2027 00:00:01 : new year\r\n");
}

TEST_F(ISimpleLogTest, DestroyedAfterMidnightWritesTheStopLineIntoTheNewDay) {
  auto log = MakeLog();
  now = {2026, 12, 14, 0, 0, 2};
  log.reset();
  // The stop line goes into the file of the day current at destruction, even though no entry was
  // written there.
  EXPECT_EQ(Read("log261214.LOG"), Stop("14/12/2026 00:00:02"));
}

TEST_F(ISimpleLogTest, TheSeparatorSettingsShapeTheStamp) {
  auto log = MakeLog();
  // Separators can change after opening, and the next stamp uses them.
  log->SetSeparators({'.', '-'});
  log->Add("x");
  const std::string text = Read("log261213.LOG");
  EXPECT_NE(text.find("\r\n13.12.2026 08-05-09 : x\r\n"), std::string::npos) << text;
}

// FromFormats takes the single character that follows the first field in each format. When there
// is none, or it is not one plain character, it keeps the defaults '/' and ':'.
TEST(DateTimeSeparatorsTest, TakenFromTheLocaleFormatsAsOneCharacter) {
  struct TCase {
    const char* dateFormat;
    const char* timeFormat;
    char date;
    char time;
  };
  const TCase cases[] = {
      {"%m/%d/%y", "%H:%M:%S", '/', ':'},
      {"%d.%m.%Y", "%H.%M.%S", '.', '.'},
      {"%Y-%m-%d", "%T", '-', ':'},
      {"%Ex", "%EX", '/', ':'},
      {"%Y. %m. %d.", "%H:%M:%S", '.', ':'},
      // A separator that is no single character of its own keeps the default: a log line never holds
      // a piece of a character.
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H\xE6\x99\x82%M\xE5\x88\x86%S", '/', ':'},
  };
  for (const TCase& c : cases) {
    const TDateTimeSeparators s = TDateTimeSeparators::FromFormats(c.dateFormat, c.timeFormat);
    EXPECT_EQ(s.date, c.date) << c.dateFormat;
    EXPECT_EQ(s.time, c.time) << c.timeFormat;
  }
}

TEST_F(ISimpleLogTest, AMissingFolderFailsTheStartAndIsNotCreated) {
  folder = root.string() + "/missing/";
  // A missing base folder is not created: construction throws EInOutError instead.
  EXPECT_THROW(MakeLog(), EInOutError);
  EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(ISimpleLogTest, AReadOnlyFolderFailsTheStart) {
  // Permission bits do not stop the superuser from writing, so the test is skipped in that case.
  // Permissions are restored afterwards.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(MakeLog(), EInOutError);
  fs::permissions(root, fs::perms::owner_all);
}

TEST_F(ISimpleLogTest, ARemovedLogFolderComesBackAtTheNextDay) {
  auto log = MakeLog();
  fs::remove_all(root / "LOG");
  // With LOG removed, the entry is dropped and LOG is not recreated within the same day. The day
  // change opens a new file, which brings LOG back.
  log->Add("lost, the day's file is gone");
  EXPECT_FALSE(fs::exists(root / "LOG"));
  now.day = 14;
  log->Add("kept");
  EXPECT_TRUE(log->Opened());
  EXPECT_EQ(Read("log261214.LOG"), "14/12/2026 08:05:09 : kept\r\n");
}

TEST_F(ISimpleLogTest, AFailedStartIsRetriedWithTheStartLine) {
  auto log = MakeLog();
  fs::remove_all(root);
  now.day = 14;
  // With the base folder gone, opening the new day fails, Opened turns false and the entry is
  // dropped.
  log->Add("dropped, the folder is gone");
  EXPECT_FALSE(log->Opened());
  EXPECT_FALSE(fs::exists(root));
  fs::create_directories(root);
  now.second = 30;
  // Once the folder exists again, the next Add retries the start. Because the log counted as not
  // opened, a start line is written first.
  log->Add("back");
  EXPECT_TRUE(log->Opened());
  EXPECT_EQ(Read("log261214.LOG"), Start("14/12/2026 08:05:30") + "14/12/2026 08:05:30 : back\r\n");
}

TEST_F(ISimpleLogTest, AFormatMismatchReachesTheCallerAndWritesNothing) {
  auto log = MakeLog();
  const std::string before = Read("log261213.LOG");
  // Format errors are thrown before anything is written, so the file stays byte for byte the same.
  EXPECT_THROW(log->LogFmt("[DUMP] MoveZ %d", "ten"), EConvertError);
  EXPECT_THROW(log->LogFmt("%s %s", "one"), EConvertError);
  EXPECT_EQ(Read("log261213.LOG"), before);
}

}  // namespace
}  // namespace strovex
