/*
 * Tests the Windows-style wildcard match and the folder listing built on it. A listing holds only
 * the regular files whose names match, sorted by their upper-cased names, and hands back matching
 * symbolic links separately when asked. A missing folder raises EFileError with ENOENT and its
 * path.
 */
#include "platform/FileError.h"
#include "platform/FolderListing.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace strovex {
namespace {

using test_support::MakeTempFolder;
using test_support::WriteFile;
namespace fs = std::filesystem;

// Matching ignores case; "*" matches the empty name while "" matches only it, and a star may span
// dots, as in "a.kf.kf".
TEST(FilePattern, MatchesLikeWindowsWildcards) {
  struct {
    const char* pattern;
    const char* name;
    bool matches;
  } const cases[] = {
      {"*.kf", "job.kf", true},     {"*.kf", "JOB.KF", true},   {"*.KF", "job.kf", true},
      {"*.kf", ".kf", true},        {"*.kf", "job.kfx", false}, {"*.kf", "job.k", false},
      {"*.kf", "kf", false},        {"*.kf", "a.kf.kf", true},  {"a?c", "abc", true},
      {"a?c", "ac", false},         {"*", "", true},            {"", "", true},
      {"", "a", false},             {"**a*", "xxa", true},      {"*.so", "DrawImport.so", true},
      {"a*b*c", "aXbYbZc", true},   {"a*b*c", "aXbYbZ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesFilePattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(FolderListing, OnlyRegularFilesThatAreNoLinksSortedByUpperCasedName) {
  const std::string dir = MakeTempFolder();
  // notes.txt and target.dat do not match the pattern; target.dat serves as a link target.
  for (const char* name : {"b.kf", "A.KF", "_x.kf", "a_2.kf", "notes.txt", "target.dat"}) WriteFile(dir + name, "");
  // A folder, a FIFO, and links to a device, a folder, a regular file and nothing, all named *.kf,
  // none of which may be listed.
  fs::create_directory(dir + "folder.kf");
  ASSERT_EQ(mkfifo((dir + "pipe.kf").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir + "device.kf");
  fs::create_symlink(dir + "folder.kf", dir + "tofolder.kf");
  fs::create_symlink(dir + "target.dat", dir + "link.kf");
  fs::create_symlink(dir + "missing", dir + "dangling.kf");

  // Upper-cased, "_" (0x5F) sorts after the letters, though before them in the raw names.
  const std::vector<std::string> expected = {"A.KF", "a_2.kf", "b.kf", "_x.kf"};
  EXPECT_EQ(ListFolderFiles(dir, "*.kf"), expected);
  // Links never count, also one to a regular file; they can be had by name.
  std::vector<std::string> links;
  // The optional third argument collects the matching links, sorted by name.
  EXPECT_EQ(ListFolderFiles(dir, "*.kf", &links), expected);
  EXPECT_EQ(links, (std::vector<std::string>{"dangling.kf", "device.kf", "link.kf", "tofolder.kf"}));
}

TEST(FolderListing, MissingFolderRaises) {
  const std::string dir = MakeTempFolder();
  try {
    // Listing a folder that does not exist must raise, not return an empty list.
    ListFolderFiles(dir + "absent", "*.kf");
    FAIL() << "a missing folder was listed";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Code(), ENOENT);
    EXPECT_NE(std::string(e.what()).find(dir + "absent"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace strovex
