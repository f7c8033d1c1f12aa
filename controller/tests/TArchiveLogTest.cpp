/*
 * Tests that building a TArchiveLog in a program folder packs earlier-day .LOG files in its LOG
 * subfolder into .pak files and begins today's plain file with the start line and then the quoted
 * title. A failure while packing aborts construction with EArchiveLog and leaves the old plain
 * file in place.
 */
#include "controller/TArchiveLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controller/LogArchive.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

class TArchiveLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test_support::MakeTempDir();
    fs::create_directories(folder / "LOG");
  }
  void WriteOld(const std::string& name, const std::string& text) {
    const fs::path path = folder / "LOG" / name;
    std::ofstream(path, std::ios::binary) << text;
    // Backdating the file by 50 hours puts it more than a day in the past, so it is never today's
    // file.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(50));
  }
  std::string Folder() const { return folder.string() + "/"; }
  fs::path folder;
};

TEST_F(TArchiveLogTest, CreationWritesTheTitleAndPacksEarlierDays) {
  WriteOld("log000101.LOG", "an earlier day\r\n");
  TArchiveLog log("log", 1, "Manager reports", Folder());
  const std::string today = fs::path(log.FileName()).filename().string();

  EXPECT_EQ(log.LogDir(), (folder / "LOG").string() + "/");
  EXPECT_EQ(log.LogExt(), ".LOG");
  EXPECT_EQ(log.Title(), "Manager reports");
  // After construction the earlier day appears only in packed form, its plain file is gone, and
  // unpacking gives back the exact text.
  EXPECT_EQ(log.PackedList(), std::vector<std::string>({"log000101.pak"}));
  EXPECT_EQ(log.PlainList(), std::vector<std::string>({today}));
  EXPECT_FALSE(fs::exists(folder / "LOG" / "log000101.LOG"));
  EXPECT_EQ(log.ReadPacked(log.LogDir() + "log000101.pak"), "an earlier day\r\n");

  const std::string text = log.ReadPlain(log.FileName());
  const auto start = text.find(TISimpleLog::kStartLine);
  const auto title = text.find(" : *** \"Manager reports\" ***\r\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(start, title);
}

TEST_F(TArchiveLogTest, PackingFailureReachesTheCreator) {
  WriteOld("log000101.LOG", "kept\r\n");
  // A folder occupying the .pak.tmp name keeps packing from writing there.
  fs::create_directory(folder / "LOG" / "log000101.pak.tmp");
  try {
    TArchiveLog log("log", 1, "Manager reports", Folder());
    FAIL() << "created";
  } catch (const EArchiveLog& e) {
    EXPECT_STREQ(e.what(), "Error in PackOldFile");
  }
  // A failed pack does not delete the plain file it was packing.
  EXPECT_TRUE(fs::exists(folder / "LOG" / "log000101.LOG"));
}

}  // namespace
}  // namespace strovex
