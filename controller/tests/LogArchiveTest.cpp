/*
 * Checks the log archive format and the folder packing built on it. An archive is one zlib stream
 * whose inflated content is a 20-byte header (plain size as 4 little-endian bytes, pack time as an
 * 8-byte double, 8 zero bytes) followed by the plain bytes. The helpers here build and read such
 * streams with zlib directly, so the code under test is measured against an independent view of
 * the format. The folder tests give files chosen modification ages and check which are packed,
 * which stay plain, and that no failure loses text or leaves a temporary file.
 */
#include "controller/LogArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

// Repeats a dated CRLF line, with i % 60 as its seconds, until it has at least size bytes, then
// cuts to exactly size, possibly mid-line.
std::string SampleText(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "13/12/2026 08:05:" + std::to_string(i % 60) + " : entry\r\n";
  text.resize(size);
  return text;
}

// Packs a whole string through the stream interface, declaring its exact length as the plain size.
std::string Pack(const std::string& plain, double packTime = 46000.5) {
  std::istringstream in(plain);
  std::ostringstream out;
  PackStream(in, out, static_cast<int32_t>(plain.size()), packTime);
  return out.str();
}

// Decompresses with zlib alone, independently of the code under test.
std::string Inflate(const std::string& packed, std::size_t expected) {
  // The caller must pass an upper bound; uncompress reports an error if the output does not fit,
  // and size becomes the real length.
  std::string out(expected, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())),
            Z_OK);
  out.resize(size);
  return out;
}

std::string Deflate(const std::string& content) {
  // compressBound gives the worst-case output size, so compress2 at level 9 always fits and the
  // string is then trimmed.
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                      static_cast<uLong>(content.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// Builds a header by hand so a test can claim any plain size; the pack time and reserved bytes are
// left zero.
std::string Header(int32_t plainSize) {
  std::string header(ArchiveHeaderSize, '\0');
  uint32_t size = static_cast<uint32_t>(plainSize);
  // Stores the size as 4 little-endian bytes; -5, for example, becomes FB FF FF FF.
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>(size >> (8 * i));
  return header;
}

TEST(LogArchiveFormat, ArchiveIsOneZlibStreamOfHeaderAndPlainBytes) {
  const std::string plain = SampleText(1234);
  const double packTime = 46369.337;  // 13 December 2026, 08:05:17
  const std::string packed = Pack(plain, packTime);

  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // deflate, 32K window
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);  // best compression
  // 4096 only bounds the output; the 1254 bytes expected are the 20-byte header plus the 1234
  // plain bytes.
  const std::string content = Inflate(packed, 4096);
  ASSERT_EQ(content.size(), 1254u);
  // 1234 is 0x04D2, which shows up as bytes D2 04 00 00 in little-endian order.
  EXPECT_EQ(content.substr(0, 4), std::string("\xD2\x04\x00\x00", 4));
  double stamp = 0;
  // The pack time is stored as the raw 8 bytes of the double, so it must compare exactly equal,
  // not just nearly.
  std::memcpy(&stamp, content.data() + 4, 8);
  EXPECT_EQ(stamp, packTime);
  EXPECT_EQ(content.substr(12, 8), std::string(8, '\0'));
  EXPECT_EQ(content.substr(20), plain);

  // Both readers must agree: the buffer one returns the text, and the stream one also returns the
  // parsed header.
  EXPECT_EQ(UnpackBuffer(packed), plain);
  std::istringstream in(packed);
  std::ostringstream out;
  TArchiveHeader header = UnpackStream(in, out);
  EXPECT_EQ(header.plainSize, 1234);
  EXPECT_EQ(header.packTime, packTime);
  EXPECT_EQ(out.str(), plain);
}

TEST(LogArchiveFormat, EmptyFileReadsAsEmptyText) {
  const std::string packed = Pack("");
  // An empty text still inflates to a full header and reads back as empty.
  EXPECT_EQ(Inflate(packed, 64).size(), ArchiveHeaderSize);
  EXPECT_EQ(UnpackBuffer(packed), "");
}

TEST(LogArchiveFormat, LargeFileSpanningManyChunksRoundTrips) {
  std::string plain(300000, '\0');
  uint32_t state = 12345;
  // A linear congruential step whose top byte fills each character, giving 300000 bytes that
  // compress poorly and span many chunks.
  for (char& c : plain) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  EXPECT_EQ(UnpackBuffer(Pack(plain)), plain);
}

TEST(LogArchiveFormat, SurplusAfterThePlainBytesIsIgnored) {
  // The header claims 3 bytes, so of abcdef only abc is returned and the rest is dropped silently.
  EXPECT_EQ(UnpackBuffer(Deflate(Header(3) + "abcdef")), "abc");
}

TEST(LogArchiveFormat, DamagedArchivesRaiseWithoutTrustingTheHeader) {
  const std::string good = Pack(SampleText(5000));
  std::string flipped = good;
  // XORing a middle byte with 0x55 corrupts the deflate data itself.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  std::string badCheck = good;
  // The last 4 bytes of a zlib stream are its Adler-32 check, so flipping one bit there leaves the
  // data intact but the check wrong.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
  // Every case must raise EArchiveLog; the last two show that a size claim larger than the data,
  // or below zero, is rejected rather than trusted.
  const struct {
    const char* name;
    std::string archive;
  } cases[] = {
      {"empty file", ""},
      {"not zlib", "plain text, not an archive"},
      {"cut in the zlib header", good.substr(0, 1)},
      {"cut in the data", good.substr(0, good.size() / 2)},
      {"check value missing", good.substr(0, good.size() - 4)},
      {"check value wrong", badCheck},
      {"data changed", flipped},
      {"header cut short", Deflate(Header(10).substr(0, 12))},
      {"size claims 2 GiB, bytes missing", Deflate(Header(INT32_MAX) + "short")},
      {"negative size", Deflate(Header(-5) + "abcde")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(UnpackBuffer(c.archive), EArchiveLog);
  }
}

// Packing needs exactly the declared number of bytes: 3 bytes against 10 declared, or 6 against 3,
// are both refused.
TEST(LogArchiveFormat, SourceShorterOrLongerThanDeclaredIsRefused) {
  std::istringstream shortSource("abc");
  std::ostringstream out1;
  EXPECT_THROW(PackStream(shortSource, out1, 10, 0.0), EArchiveLog);
  std::istringstream longSource("abcdef");
  std::ostringstream out2;
  EXPECT_THROW(PackStream(longSource, out2, 3, 0.0), EArchiveLog);
}

TEST(LogArchiveTime, LocalDateTimeCountsDaysSince1899) {
  // Forcing UTC makes local time equal to UTC, so the expected value does not depend on the
  // machine's zone.
  setenv("TZ", "UTC", 1);
  tzset();
  // 13 December 2026 08:05:09 UTC is 1797149109 seconds after 1970.
  auto t = fs::file_time_type::clock::from_sys(
      std::chrono::system_clock::time_point(std::chrono::seconds(1797149109)));
  // The whole part is days since 1899 and the fraction is 29109 of 86400 seconds, about 0.33691.
  EXPECT_NEAR(LocalDateTimeOf(t), 46369.0 + (8 * 3600 + 5 * 60 + 9) / 86400.0, 1e-9);
  unsetenv("TZ");
  tzset();
}

// Each test gets a fresh temporary folder and fixes now once, so every file's age is measured
// against the same moment.
class LogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test_support::MakeTempDir();
    now = LocalNowAsDateTime();
  }

  fs::path Write(const std::string& name, const std::string& text, std::chrono::hours age) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    // The write time is set by age back from the clock, so a file's age depends on this and not on
    // the date in its name.
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Sorted names make the folder contents comparable as one vector.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  double now = 0;
  // 13 characters; only names of this exact length are treated as day logs, so log1.LOG and
  // log2612130.LOG are ignored.
  const std::size_t todayLength = std::string("log261213.LOG").size();
};

TEST_F(LogFolderTest, EarlierDaysArePackedAndTodayStaysPlain) {
  const std::string old = SampleText(1234);
  Write("log261211.LOG", old, std::chrono::hours(50));
  Write("log261213.LOG", "today\r\n", std::chrono::hours(0));
  Write("log1.LOG", "other length", std::chrono::hours(72));
  Write("log2612130.LOG", "other length", std::chrono::hours(72));
  Write("log261214.LOG", "named for another day, written today", std::chrono::hours(0));
  Write("xyz261210.LOG", "other prefix", std::chrono::hours(72));
  fs::create_directory(dir / "log261209.LOG");
  fs::last_write_time(dir / "log261209.LOG", fs::file_time_type::clock::now() - std::chrono::hours(96));

  // The keep period of 1 leaves today's files plain; log261214 is named for another day but
  // written today, so it stays plain too.
  TLogFolderLists lists = PackOldFiles(dir, "log", ".LOG", todayLength, 1, now);

  EXPECT_EQ(lists.packed, std::vector<std::string>({"log261211.pak"}));
  EXPECT_EQ(lists.plain, std::vector<std::string>({"log261213.LOG", "log261214.LOG"}));
  EXPECT_FALSE(fs::exists(dir / "log261211.LOG"));
  EXPECT_EQ(ReadPackedFile(dir / "log261211.pak"), old);
  // A directory with a log's name is neither packed nor removed.
  EXPECT_TRUE(fs::is_directory(dir / "log261209.LOG"));
  EXPECT_EQ(Entries(), std::vector<std::string>({"log1.LOG", "log261209.LOG", "log261211.pak", "log261213.LOG",
                                                 "log2612130.LOG", "log261214.LOG", "xyz261210.LOG"}));
}

// A keep period of 0 packs even a file written just now.
TEST_F(LogFolderTest, KeepPeriodZeroPacksTodayToo) {
  Write("log261213.LOG", "today\r\n", std::chrono::hours(0));
  TLogFolderLists lists = PackOldFiles(dir, "log", ".LOG", todayLength, 0, now);
  EXPECT_EQ(lists.packed, std::vector<std::string>({"log261213.pak"}));
  EXPECT_TRUE(lists.plain.empty());
}

TEST_F(LogFolderTest, PlainFileOfAPackedDayIsPackedAgainReplacingTheArchive) {
  Write("log261211.pak", "stale archive", std::chrono::hours(50));
  // A leftover temporary archive is removed, so after packing only the fresh archive remains.
  Write("log261211.pak.tmp", "left by a power cut", std::chrono::hours(50));
  Write("log261211.LOG", "second copy\r\n", std::chrono::hours(50));
  PackOldFiles(dir, "log", ".LOG", todayLength, 1, now);
  // A plain file for a day that already has an archive replaces that archive with its own text.
  EXPECT_EQ(ReadPackedFile(dir / "log261211.pak"), "second copy\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>({"log261211.pak"}));
}

TEST_F(LogFolderTest, FailureKeepsThePlainFileAndReportsErrorInPackOldFile) {
  Write("log261211.LOG", "must survive\r\n", std::chrono::hours(50));
  // A directory under the temporary name makes the archive write fail before anything is renamed.
  fs::create_directory(dir / "log261211.pak.tmp");  // the archive cannot be written
  try {
    PackOldFiles(dir, "log", ".LOG", todayLength, 1, now);
    FAIL() << "no error";
  } catch (const EArchiveLog& e) {
    // The folder-level call reports a general message; the detailed reason appears only when
    // PackFile is called directly, as the next test shows.
    EXPECT_STREQ(e.what(), "Error in PackOldFile");
  }
  EXPECT_EQ(Read(dir / "log261211.LOG"), "must survive\r\n");
  EXPECT_FALSE(fs::exists(dir / "log261211.pak"));
}

// The archive is complete under its temporary name but cannot take its own name (a folder stands
// there): the day's text must stay in the plain file, whole, and no temporary file may be left.
TEST_F(LogFolderTest, AFailedFinalRenameKeepsThePlainFileWholeAndLeavesNoTemporaryFile) {
  const std::string text = SampleText(5000);
  const fs::path plain = Write("log261211.LOG", text, std::chrono::hours(50));
  const fs::path archive = dir / "log261211.pak";
  // The archive name is taken by a directory, so only the last step, renaming the temporary file
  // into place, can fail.
  fs::create_directory(archive);
  EXPECT_EQ(test_support::ErrorOf<EArchiveLog>([&] { PackOldFiles(dir, "log", ".LOG", todayLength, 1, now); }),
            "Error in PackOldFile");
  EXPECT_EQ(Read(plain), text);
  EXPECT_EQ(Entries(), std::vector<std::string>({"log261211.LOG", "log261211.pak"}));

  // Calling PackFile directly on the same file gives the detailed reason, which includes the
  // system's error text.
  EXPECT_EQ(test_support::ErrorOf<EArchiveLog>([&] { PackFile(plain, now); }),
            "Cannot create file \"" + archive.string() + "\". Is a directory");
  EXPECT_EQ(Read(plain), text);
  EXPECT_EQ(Entries(), std::vector<std::string>({"log261211.LOG", "log261211.pak"}));
  EXPECT_TRUE(fs::is_directory(archive));
}

TEST_F(LogFolderTest, SymbolicLinksAreNeverPacked) {
  fs::path target = Write("elsewhere.txt", "not a log", std::chrono::hours(50));
  // The link has an old name but points elsewhere; packing must leave the link and its target
  // untouched.
  fs::create_symlink(target, dir / "log261211.LOG");
  TLogFolderLists lists = PackOldFiles(dir, "log", ".LOG", todayLength, 1, now);
  EXPECT_TRUE(lists.packed.empty());
  EXPECT_TRUE(fs::is_symlink(dir / "log261211.LOG"));
  EXPECT_EQ(Read(target), "not a log");
}

// Two plain files that differ only in the case of their extension would share one archive name: packing
// both would leave only the second one's text.
TEST_F(LogFolderTest, FilesSharingAnArchiveNameNeverLoseText) {
  Write("log261211.LOG", "the log's own day\r\n", std::chrono::hours(50));
  Write("log261211.log", "a copy from elsewhere\r\n", std::chrono::hours(50));
  // Packing runs twice to show that a second pass keeps the same result: the .LOG file is packed
  // and the .log file stays plain.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    TLogFolderLists lists = PackOldFiles(dir, "log", ".LOG", todayLength, 1, now);
    EXPECT_EQ(lists.packed, std::vector<std::string>({"log261211.pak"}));
    EXPECT_EQ(lists.plain, std::vector<std::string>({"log261211.log"}));
    EXPECT_EQ(ReadPackedFile(dir / "log261211.pak"), "the log's own day\r\n");
    EXPECT_EQ(Read(dir / "log261211.log"), "a copy from elsewhere\r\n");
  }
}

TEST_F(LogFolderTest, ListingsAreSortedByNameWithoutRegardToCase) {
  for (const char* name : {"log261212.LOG", "LOG261210.log", "log261211.LOG"}) Write(name, "x", std::chrono::hours(0));
  // Sorting ignores case, so LOG261210.log comes first even though uppercase would sort before
  // lowercase byte by byte.
  EXPECT_EQ(ListLogFiles(dir, "log", ".LOG", todayLength),
            std::vector<std::string>({"LOG261210.log", "log261211.LOG", "log261212.LOG"}));
}

TEST_F(LogFolderTest, ReadingFilesFromDisk) {
  Write("log261213.LOG", "line 1\r\nline 2\r\n", std::chrono::hours(0));
  Write("log261212.pak", "garbage", std::chrono::hours(0));
  EXPECT_EQ(ReadPlainFile(dir / "log261213.LOG"), "line 1\r\nline 2\r\n");
  EXPECT_THROW(ReadPackedFile(dir / "log261212.pak"), EArchiveLog);
  EXPECT_THROW(ReadPlainFile(dir / "missing.LOG"), EArchiveLog);
  // Reading a missing file and reading a folder both raise EArchiveLog rather than returning empty
  // text.
  EXPECT_THROW(ReadPlainFile(dir), EArchiveLog);
}

}  // namespace
}  // namespace strovex
