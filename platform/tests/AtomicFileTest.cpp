#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/testing/TestSupport.h"

using namespace strovex;
using namespace strovex::test_support;

namespace {

TEST(TAtomicFileWriter, PiecesReplaceTheFileInOneStepAndKeepItsPermissions) {
  const std::string file = (MakeTempDir() / "job.kf").string();
  WriteFile(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  {
    TAtomicFileWriter writer(file, file + ".tmp");
    writer.Write("new ");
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
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  TAtomicFileWriter writer(file, file + ".tmp");
  writer.Write("new");
  EXPECT_THROW(writer.Commit([](const std::string&) { throw std::runtime_error("refused"); }), std::runtime_error);
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  const std::string nowhere = (MakeTempDir() / "missing" / "job.kf").string();
  EXPECT_EQ(ErrorOf<EFileError>([&] { TAtomicFileWriter(nowhere, nowhere + ".tmp"); }),
            "Cannot create \"" + nowhere + ".tmp\": No such file or directory");
}

}  // namespace
