/*
 * Tests the atomic file writer and the fsync fault used to test it. A save writes to a temporary
 * file beside the target and replaces the target only on Commit, keeping its permissions. A save
 * left without a commit, a commit whose check throws, a missing folder, or a refused fsync leaves
 * the old file whole and no temporary file behind. TFsyncFault refuses every fsync while it is
 * alive; faults nest and must end in reverse order, and the last test expects the program to die
 * when they do not.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/testing/FsyncFault.h"
#include "platform/testing/TestSupport.h"

using namespace strovex;
using namespace strovex::test_support;

namespace {

TEST(TAtomicFileWriter, PiecesReplaceTheFileInOneStepAndKeepItsPermissions) {
  const std::string file = (MakeTempDir() / "job.kf").string();
  WriteFile(file, "old");
  // The writer must carry this mode over to the new file; the check after the commit masks st_mode
  // with 07777 so the file-type bits do not count.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  {
    TAtomicFileWriter writer(file, file + ".tmp");
    writer.Write("new ");
    // A large second piece, so the content is checked across more than one Write call.
    writer.Write(std::string(300000, 'x'));
    EXPECT_EQ(ReadFile(file), "old") << "nothing changes before the commit";
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(file), "new " + std::string(300000, 'x'));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(TAtomicFileWriter, WithoutACommitTheOldFileStaysAndTheTemporaryFileGoes) {
  const std::string file = (MakeTempDir() / "job.kf").string();
  WriteFile(file, "old");
  {
    TAtomicFileWriter writer(file, file + ".tmp");
    writer.Write("half a job");
  }
  // Leaving the scope without Commit undoes the save.
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  TAtomicFileWriter writer(file, file + ".tmp");
  writer.Write("new");
  // A check passed to Commit that throws makes the exception leave Commit, and the save is undone
  // as if never committed.
  EXPECT_THROW(writer.Commit([](const std::string&) { throw std::runtime_error("refused"); }), std::runtime_error);
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  // The "missing" subfolder is never made, so creating the temporary file fails with ENOENT; the
  // message names the temporary path, not the target.
  const std::string nowhere = (MakeTempDir() / "missing" / "job.kf").string();
  EXPECT_EQ(ErrorOf<EFileError>([&] { TAtomicFileWriter(nowhere, nowhere + ".tmp"); }),
            "Cannot create \"" + nowhere + ".tmp\": No such file or directory");
}

// The rename would make the new content the file's even though the disk never took it: a failed flush
// must end the save with an error, the old file whole and no temporary file left.
TEST(TAtomicFileWriter, AFlushThatFailsKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // Both ways of saving face the same fault and must fail in the same way.
  const struct {
    const char* name;
    void (*save)(const std::string& file);
  } ways[] = {
      {"in pieces", [](const std::string& file) {
         TAtomicFileWriter writer(file, file + ".tmp");
         writer.Write("new ");
         writer.Write("content");
         writer.Commit();
       }},
      {"whole", [](const std::string& file) { WriteFileAtomically(file, "new content", file + ".tmp"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // MakeTempDir names the folder after the test, so the second way gets the same folder, emptied
    // again.
    const std::filesystem::path dir = MakeTempDir();
    const std::string file = (dir / "registry.reg").string();
    WriteFile(file, "old content\r\n");
    // Alive to the end of the loop body: the save's fsync calls fail with EIO, which strerror
    // reports as "Input/output error".
    TFsyncFault fault(EIO);
    EXPECT_EQ(ErrorOf<EFileError>([&] { way.save(file); }),
              "Cannot write \"" + file + ".tmp\": Input/output error");
    // Shows that the error came from a refused fsync and not from some other step.
    EXPECT_GT(fault.Refused(), 0);
    EXPECT_EQ(ReadFile(file), "old content\r\n");
    // Only registry.reg may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "a temporary file is left";
  }
}

// A fault made while another is alive refuses with its own error and counts its own refusals; when it
// ends the outer one holds again, having counted every refusal since it was made.
TEST(FsyncFault, NestedFaultsEachRefuseAndCount) {
  const std::string file = (MakeTempDir() / "flushed").string();
  WriteFile(file, "x");
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto refusal = [fd] {
    // Reset first, so a call that succeeds reads as 0.
    errno = 0;
    return ::fsync(fd) == -1 ? errno : 0;
  };
  {
    TFsyncFault outer(EIO);
    EXPECT_EQ(refusal(), EIO);
    {
      TFsyncFault inner(ENOSPC);
      EXPECT_EQ(refusal(), ENOSPC);
      EXPECT_EQ(refusal(), ENOSPC);
      EXPECT_EQ(inner.Refused(), 2);
      // The outer fault counts its own refusal plus the inner one's two: 1 + 2 = 3.
      EXPECT_EQ(outer.Refused(), 3);
    }
    EXPECT_EQ(refusal(), EIO);
    // 3 + 1 = 4 once the outer fault refuses again.
    EXPECT_EQ(outer.Refused(), 4);
  }
  // With no fault alive, the call reaches the C library's fsync, which succeeds on this open file.
  EXPECT_EQ(refusal(), 0);
  ::close(fd);
}

// Resetting outer while inner is alive runs the destructor's check, which aborts with the message
// that EXPECT_DEATH matches in its child process.
TEST(FsyncFaultDeathTest, EndingAFaultBeforeOneMadeAfterItStopsTheProgram) {
  EXPECT_DEATH(
      {
        auto outer = std::make_unique<TFsyncFault>(EIO);
        TFsyncFault inner(ENOSPC);
        outer.reset();
      },
      "a TFsyncFault ended while one made after it was still alive");
}

}  // namespace
