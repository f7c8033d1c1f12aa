/*
 * Tests the spool folder helpers against real temporary folders: unique job names, finding the
 * first job, making folders, file state snapshots, looking into a job file and splitting paths.
 * Each test makes its own folder with MakeTempFolder and appends names to it directly. The
 * expected values set the rules: the job extension is forced to lower-case .kf, only regular files
 * count as jobs, and a missing folder raises ESpoolError with a fixed message text.
 */
#include "controller/SpoolFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controller/tests/SpoolFixture.h"

namespace strovex {
namespace {

using test_support::MakeTempFolder;
using test_support::WriteFile;

struct UniqueNameCase {
  std::vector<std::string> existing;
  std::string fileName;
  std::string expected;
};

class MakeUniqueJobNameTest : public ::testing::TestWithParam<UniqueNameCase> {};

TEST_P(MakeUniqueJobNameTest, TakesTheFirstFreeNameWithTheJobExtension) {
  const std::string folder = MakeTempFolder();
  // The existing names are created first, so the helper sees them as taken on disk.
  for (const auto& name : GetParam().existing) WriteFile(folder + name, "x");
  EXPECT_EQ(MakeUniqueJobName(folder, GetParam().fileName), folder + GetParam().expected);
}

// The cases show that the extension is lower-cased (job.KF gives job.kf), appended when absent
// (plain gives plain.kf), and that the counter goes before the last extension only (x.y.kf gives
// x.y_2.kf). With a.kf and a_3.kf present, the count tries 2 first, finds it free and stops there.
INSTANTIATE_TEST_SUITE_P(
    Names, MakeUniqueJobNameTest,
    ::testing::Values(UniqueNameCase{{}, "a.kf", "a.kf"}, UniqueNameCase{{"a.kf"}, "a.kf", "a_2.kf"},
                      UniqueNameCase{{"a.kf", "a_2.kf"}, "a.kf", "a_3.kf"},
                      UniqueNameCase{{}, "job.KF", "job.kf"}, UniqueNameCase{{"job.kf"}, "job.KF", "job_2.kf"},
                      UniqueNameCase{{"x.y.kf"}, "x.y.kf", "x.y_2.kf"}, UniqueNameCase{{}, "plain", "plain.kf"},
                      // A gap is not filled: the count starts again at 2 and walks up.
                      UniqueNameCase{{"a.kf", "a_3.kf"}, "a.kf", "a_2.kf"}));

TEST(MakeUniqueJobName, CountsAFolderOrDanglingLinkOfTheNameAsTaken) {
  const std::string folder = MakeTempFolder();
  std::filesystem::create_directory(folder + "a.kf");
  std::filesystem::create_symlink(folder + "nowhere", folder + "a_2.kf");
  EXPECT_EQ(MakeUniqueJobName(folder, "a.kf"), folder + "a_3.kf");
}

TEST(SpoolFolders, MissingFolderIsAnError) {
  const std::string missing = MakeTempFolder() + "gone";
  // Wrapping a catch that checks the message and then rethrows lets EXPECT_THROW confirm both the
  // text and the exception type.
  EXPECT_THROW(
      try { MakeUniqueJobName(missing, "a.kf"); } catch (const ESpoolError& e) {
        EXPECT_EQ(std::string(e.what()), "Directory " + missing + " does not exist!");
        throw;
      },
      ESpoolError);
  EXPECT_THROW(FindFirstJob(missing), ESpoolError);
}

TEST(FindFirstJob, TakesTheFirstRegularJobFileInNameOrder) {
  const std::string folder = MakeTempFolder();
  // An empty folder yields an empty string, not an error.
  EXPECT_EQ(FindFirstJob(folder), "");
  WriteFile(folder + "b.kf", "x");
  WriteFile(folder + "C.KF", "x");
  WriteFile(folder + "a.txt", "x");
  // C.KF is passed over in favour of b.kf even though 'C' sorts before 'b' by byte value; adding
  // A.kf then makes it the answer.
  EXPECT_EQ(FindFirstJob(folder), folder + "b.kf");
  WriteFile(folder + "A.kf", "x");
  EXPECT_EQ(FindFirstJob(folder), folder + "A.kf");
}

TEST(FindFirstJob, PassesOverFoldersFifosAndDevicesWithoutOpeningThem) {
  const std::string folder = MakeTempFolder();
  std::filesystem::create_directory(folder + "0.kf");
  // With no writer, opening the fifo for reading would block, so a hang here would mean the search
  // opened it.
  ASSERT_EQ(mkfifo((folder + "1.kf").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", folder + "2.kf");
  EXPECT_EQ(FindFirstJob(folder), "");
  WriteFile(folder + "3.kf", "x");
  EXPECT_EQ(FindFirstJob(folder), folder + "3.kf");
}

TEST(EnsureDirectory, FindsMakesOrRefusesTheFolder) {
  const std::string root = MakeTempFolder();
  test_support::TRecordingLog log(root);

  // false means the folder must already exist; finding it writes nothing to the log.
  EXPECT_NO_THROW(EnsureDirectory(root, false, log));
  EXPECT_TRUE(log.lines.empty());

  try {
    EnsureDirectory(root + "new", false, log);
    ADD_FAILURE() << "no error";
  } catch (const ESpoolError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not find the directory " + root + "new");
  }
  // A refusal without the create flag leaves nothing behind on disk.
  EXPECT_FALSE(std::filesystem::exists(root + "new"));

  // With true, a missing folder is made and a single line reporting the creation is logged.
  EnsureDirectory(root + "new", true, log);
  EXPECT_TRUE(std::filesystem::is_directory(root + "new"));
  EXPECT_EQ(log.lines, std::vector<std::string>{" [*] The directory \"" + root + "new\" has been created!"});

  // One level only: a missing parent is not made.
  try {
    EnsureDirectory(root + "no/such", true, log);
    ADD_FAILURE() << "no error";
  } catch (const ESpoolError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot Create " + root + "no/such");
  }
  // A file in the folder's place is not a folder.
  WriteFile(root + "file", "x");
  EXPECT_THROW(EnsureDirectory(root + "file", true, log), ESpoolError);
}

TEST(JobFileState, SeesAChangeOfSizeAndIgnoresNonRegularFiles) {
  const std::string folder = MakeTempFolder();
  WriteFile(folder + "a.kf", "x");
  // The state is a snapshot that compares equal while the file is unchanged and differs once its
  // size changes; a missing path or a folder gives an empty value.
  const auto first = ReadJobFileState(folder + "a.kf");
  ASSERT_TRUE(first);
  EXPECT_EQ(ReadJobFileState(folder + "a.kf"), first);
  WriteFile(folder + "a.kf", "xy");
  EXPECT_NE(ReadJobFileState(folder + "a.kf"), first);
  EXPECT_FALSE(ReadJobFileState(folder + "missing.kf"));
  EXPECT_FALSE(ReadJobFileState(folder));
}

// The look opens the file itself: a link in the spool folder is never looked through, whatever it
// points to, and nothing but a regular file is looked into.
TEST(LookIntoJobFile, LooksIntoARegularFileButNotThroughALink) {
  const std::string folder = MakeTempFolder();
  WriteFile(folder + "real.kf", "PointsPerMm 40\r\n");
  std::filesystem::create_symlink(folder + "real.kf", folder + "a.kf");
  // A relative target resolves against the link's own folder, so b.kf also reaches real.kf and is
  // still refused.
  std::filesystem::create_symlink("real.kf", folder + "b.kf");
  std::filesystem::create_symlink(folder + "nowhere.kf", folder + "c.kf");
  std::filesystem::create_directory(folder + "d.kf");
  ASSERT_EQ(mkfifo((folder + "e.kf").c_str(), 0600), 0);

  const auto look = LookIntoJobFile(folder + "real.kf");
  ASSERT_TRUE(look);
  // A successful look carries the same state that ReadJobFileState reads for the file.
  EXPECT_EQ(look->state, ReadJobFileState(folder + "real.kf"));
  for (const char* name : {"a.kf", "b.kf", "c.kf", "d.kf", "e.kf", "missing.kf"})
    EXPECT_FALSE(LookIntoJobFile(folder + name)) << name;
}

TEST(PathHelpers, SplitNamesAsTheFoldersExpect) {
  EXPECT_EQ(JoinPath("/a", "b.kf"), "/a/b.kf");
  // A trailing separator on the folder is not doubled.
  EXPECT_EQ(JoinPath("/a/", "b.kf"), "/a/b.kf");
  EXPECT_EQ(ExtractFileName("/a/b.kf"), "b.kf");
  // Only the last extension is removed, and a name without one comes back unchanged.
  EXPECT_EQ(RemoveFileExt("b.c.kf"), "b.c");
  EXPECT_EQ(RemoveFileExt("b"), "b");
}

}  // namespace
}  // namespace strovex
