/*
 * Tests TFileMover's move within one disk along each road it can take (rename without replace,
 * link then unlink, copy), using a subclass that makes chosen system calls fail. On every road a
 * move must take the file, refuse an existing target with EEXIST, and report a missing source
 * under its escaped name. The remaining tests check that a move whose source cannot be removed is
 * taken back, that a copy keeps mode and time stamp, and that a failed copy removes its partial
 * target. They also check CopyFileNoReplace on its own, including a FIFO refused with EINVAL.
 */
#include "platform/FileError.h"
#include "platform/FileMover.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace strovex {
namespace {

using test_support::MakeTempFolder;
using test_support::ReadFile;
using test_support::WriteFile;
namespace fs = std::filesystem;

// A mover whose system calls can be made to fail, to drive every road a move can take on one disk.
class TScriptedMover : public TFileMover {
 public:
  // A non-zero value is returned as the errno code of a failed call; the overrides return codes
  // directly, not -1.
  int renameError = 0;         // returned instead of calling renameat2
  int linkError = 0;           // returned instead of calling link
  // Compared with the exact path string that the mover passes to Unlink.
  std::string failUnlinkOf;    // this path cannot be removed (EACCES)
  // 0 never matches, since writeCalls is already 1 at the first call.
  int failWriteCall = 0;       // this write call (1 = first) fails with ENOSPC
  // Counts every Write through the mover, the failing one included.
  int writeCalls = 0;

 protected:
  int RenameNoReplace(const char* from, const char* to) override {
    return renameError ? renameError : TFileMover::RenameNoReplace(from, to);
  }
  int Link(const char* from, const char* to) override {
    return linkError ? linkError : TFileMover::Link(from, to);
  }
  int Unlink(const char* path) override {
    return path == failUnlinkOf ? EACCES : TFileMover::Unlink(path);
  }
  ssize_t Write(int fd, const char* data, size_t size) override {
    // Pre-increment, so the first call is number 1.
    if (++writeCalls == failWriteCall) {
      // Unlike the other overrides, Write reports failure the way write does: -1, with the code in
      // errno.
      errno = ENOSPC;
      return -1;
    }
    return TFileMover::Write(fd, data, size);
  }
};

// The roads of a move: a plain rename; a file system without no-replace rename (link + unlink);
// one without hard links either (copy); another file system (copy).
struct TRoad {
  const char* name;
  int renameError;
  int linkError;
};
// Each road's codes are handed to TScriptedMover by FileMoverRoad::SetUp.
const TRoad kRoads[] = {
    {"Rename", 0, 0},
    {"LinkFallback", EINVAL, 0},
    {"CopyWithoutLinks", EINVAL, EPERM},
    {"CrossFileSystem", EXDEV, 0},
};

class FileMoverRoad : public ::testing::TestWithParam<TRoad> {
 protected:
  void SetUp() override {
    // The folder name ends with "/", so file names are appended directly.
    dir = MakeTempFolder();
    mover.renameError = GetParam().renameError;
    mover.linkError = GetParam().linkError;
  }
  std::string dir;
  TScriptedMover mover;
};

TEST_P(FileMoverRoad, MovesTheFileAndLeavesNoSource) {
  WriteFile(dir + "a.kf", "MoveXY 10 20\r\n");
  mover.Move(dir + "a.kf", dir + "b.kf");
  EXPECT_FALSE(fs::exists(dir + "a.kf"));
  EXPECT_EQ(ReadFile(dir + "b.kf"), "MoveXY 10 20\r\n");
}

TEST_P(FileMoverRoad, RefusesAnExistingTargetAndKeepsBothFiles) {
  WriteFile(dir + "a.kf", "new");
  WriteFile(dir + "b.kf", "old");
  try {
    mover.Move(dir + "a.kf", dir + "b.kf");
    FAIL() << "the move overwrote its target";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), EEXIST);
    // The error must name the target that blocked the move.
    EXPECT_NE(std::string(e.what()).find(dir + "b.kf"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(dir + "a.kf"), "new");
  EXPECT_EQ(ReadFile(dir + "b.kf"), "old");
}

TEST_P(FileMoverRoad, MissingSourceIsReportedWithItsEscapedName) {
  try {
    // The newline in the name must appear in the message as \x0A, followed by the rest of the name
    // and a closing quote.
    mover.Move(dir + "gone\n.kf", dir + "b.kf");
    FAIL() << "a missing file was moved";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), ENOENT);
    EXPECT_NE(std::string(e.what()).find("gone\\x0A.kf\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  // A failed move must not leave a target behind.
  EXPECT_FALSE(fs::exists(dir + "b.kf"));
}

// The road's name becomes the test's suffix, such as .../Rename.
INSTANTIATE_TEST_SUITE_P(Roads, FileMoverRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// After a link or a copy the source must go; when it cannot, the new name is taken back.
TEST(FileMover, SourceThatCannotBeRemovedLeavesTheJobOnlyWhereItWas) {
  // The plain rename is left out: it has no removal of the source that could fail.
  for (const TRoad& road : {kRoads[1], kRoads[2], kRoads[3]}) {
    SCOPED_TRACE(road.name);
    const std::string dir = MakeTempFolder();
    WriteFile(dir + "a.kf", "job");
    TScriptedMover mover;
    mover.renameError = road.renameError;
    mover.linkError = road.linkError;
    // Only the source's removal fails; any other unlink goes through.
    mover.failUnlinkOf = dir + "a.kf";
    EXPECT_THROW(mover.Move(dir + "a.kf", dir + "b.kf"), EFileError);
    EXPECT_EQ(ReadFile(dir + "a.kf"), "job");
    // The link or copy at b.kf has been removed again.
    EXPECT_FALSE(fs::exists(dir + "b.kf"));
  }
}

TEST(FileMover, CrossFileSystemMoveKeepsPermissionsAndTimeStamp) {
  const std::string dir = MakeTempFolder();
  WriteFile(dir + "a.kf", "job");
  chmod((dir + "a.kf").c_str(), 0640);
  // Thirty hours back, so a copy that did not carry the time stamp over would show the present
  // time and fail the check.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(30);
  fs::last_write_time(dir + "a.kf", stamp);
  TScriptedMover mover;
  // EXDEV sends the move down the copy road.
  mover.renameError = EXDEV;
  mover.Move(dir + "a.kf", dir + "b.kf");
  struct stat st {};
  ASSERT_EQ(stat((dir + "b.kf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Compared exactly, so the time must be carried over at full precision.
  EXPECT_EQ(fs::last_write_time(dir + "b.kf"), stamp);
}

TEST(FileMover, FailedCopyRemovesThePartialTarget) {
  const std::string dir = MakeTempFolder();
  const std::string big(200 * 1024, 'x');  // several write calls
  WriteFile(dir + "a.kf", big);
  TScriptedMover mover;
  mover.renameError = EXDEV;
  // The second write fails, so part of the data has already reached b.kf when the error comes.
  mover.failWriteCall = 2;
  try {
    mover.Move(dir + "a.kf", dir + "b.kf");
    FAIL() << "a failed copy was reported as a move";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), ENOSPC);
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
  // The source must stay whole after the failed copy.
  EXPECT_EQ(ReadFile(dir + "a.kf"), big);
  EXPECT_FALSE(fs::exists(dir + "b.kf"));
}

TEST(FileMover, CopyKeepsTheSourceAndNeverOverwrites) {
  const std::string dir = MakeTempFolder();
  WriteFile(dir + "a.kf", "job");
  CopyFileNoReplace(dir + "a.kf", dir + "b.kf");
  EXPECT_EQ(ReadFile(dir + "a.kf"), "job");
  EXPECT_EQ(ReadFile(dir + "b.kf"), "job");

  WriteFile(dir + "c.kf", "other");
  try {
    // The target exists, so the copy must refuse rather than overwrite it.
    CopyFileNoReplace(dir + "c.kf", dir + "b.kf");
    FAIL() << "the copy overwrote its target";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), EEXIST);
  }
  EXPECT_EQ(ReadFile(dir + "b.kf"), "job");
}

TEST(FileMover, FifoIsRefusedWithoutWaitingForAWriter) {
  const std::string dir = MakeTempFolder();
  // Opening a FIFO for reading in blocking mode waits for a writer, so this test ends promptly
  // only if the copy refuses the FIFO without such a wait.
  ASSERT_EQ(mkfifo((dir + "pipe.kf").c_str(), 0600), 0);
  try {
    CopyFileNoReplace(dir + "pipe.kf", dir + "b.kf");
    FAIL() << "a FIFO was copied";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), EINVAL);
  }
  EXPECT_FALSE(fs::exists(dir + "b.kf"));
}

}  // namespace
}  // namespace strovex
