/*
 * Checks TIVersionInfo, which reads a block of key=value version strings from a named section of
 * an ELF file. The inputs are the test binary itself, built samples, small ELF files made by
 * MakeElf, and damaged or unusual files. A block is kBlockMagic and a zero byte, then
 * zero-terminated entries, then one more zero byte. The Translation value chooses the key under
 * which StringFileInfo values are looked up. Files without a readable block report Valid false and
 * give empty strings.
 */
#include "foundation/IVersionInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <random>

#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;
using test_support::TempPath;
using test_support::WriteFile;

// Writes the low size bytes of value at position at, least significant first, as little-endian ELF
// fields need. bytes must already be long enough.
void Put(std::string& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A minimal 64-bit ELF file holding one section of the given name and contents.
std::string MakeElf(const std::string& contents, const std::string& name = ".strovex.version") {
  // This is the section name table: an empty name at offset 0, .shstrtab at offset 1, and the
  // section's own name at offset 11. These are the name offsets the headers below use.
  const std::string names = std::string("\0.shstrtab\0", 11) + name + '\0';
  std::string bytes(64, '\0');
  bytes.replace(0, 4, "\x7F" "ELF");
  bytes[4] = 2;  // 64-bit
  bytes[5] = 1;  // little-endian
  // ELF version 1.
  bytes[6] = 1;
  const size_t namesAt = bytes.size();
  bytes += names;
  const size_t contentsAt = bytes.size();
  bytes += contents;
  const size_t headersAt = bytes.size();
  // Three 64-byte section headers; index 0 is left empty as the null section.
  bytes += std::string(3 * 64, '\0');
  // Fills the name offset, type, file offset and size of one 64-bit section header; the other
  // fields stay zero.
  auto section = [&](int index, uint32_t nameOffset, uint32_t type, size_t offset, size_t size) {
    const size_t h = headersAt + static_cast<size_t>(index) * 64;
    Put(bytes, h + 0, nameOffset, 4);
    Put(bytes, h + 4, type, 4);
    Put(bytes, h + 24, offset, 8);
    Put(bytes, h + 32, size, 8);
  };
  // Type 3 is a string table and type 1 is program data, as ELF defines them.
  section(1, 1, 3, namesAt, names.size());
  section(2, 11, 1, contentsAt, contents.size());
  // These are the section header table offset at 0x28, then the header size, header count and name
  // table index at 0x3A, 0x3C and 0x3E.
  Put(bytes, 0x28, headersAt, 8);
  Put(bytes, 0x3A, 64, 2);
  Put(bytes, 0x3C, 3, 2);
  Put(bytes, 0x3E, 1, 2);
  return bytes;
}

// Builds a block: the magic and a zero byte, each entry with its own zero byte, and a final zero
// byte that ends the list.
std::string Block(std::initializer_list<std::string> entries) {
  std::string block = std::string(TIVersionInfo::kBlockMagic) + '\0';
  for (const std::string& e : entries) block += e + '\0';
  return block + '\0';
}

TEST(IVersionInfoTest, ReadsTheBlockCompiledIntoAProgram) {
  // /proc/self/exe is the running test binary, which carries its own block.
  TIVersionInfo own("/proc/self/exe");
  EXPECT_TRUE(own.Valid());
  EXPECT_EQ(own.LanguageKey(), "080904E4");
  EXPECT_EQ(own.GetFileVersion(), "3.5.0.0");
  EXPECT_EQ(own.GetValue("ProductName"), "Strovex");
  EXPECT_EQ(own.GetValue("InternalName"), "IVersionInfoTest");
  EXPECT_EQ(own.GetValue("OriginalFilename"), "IVersionInfoTest");
  EXPECT_EQ(own.GetValue("CompanyName"), "");

  TIVersionInfo sample(STROVEX_VERSION_SAMPLE);
  EXPECT_TRUE(sample.Valid());
  // The key puts the translation's low 16 bits first: 0x04E30419 gives 0419 followed by 04E3.
  EXPECT_EQ(sample.Translation(), 0x04E30419u);
  EXPECT_EQ(sample.LanguageKey(), "041904E3");
  EXPECT_EQ(sample.GetFileVersion(), "3.5.0.0");
  EXPECT_EQ(sample.GetValue("ProductVersion"), "3.5.0.0");
  EXPECT_EQ(sample.GetValue("FileDescription"), "Sample \"quoted\" \\ text");
}

TEST(IVersionInfoTest, AFileWithoutABlockIsNotValid) {
  const std::string text = TempPath("notes.txt");
  WriteFile(text, "just text\r\n");
  const std::string other = TempPath("other.elf");
  WriteFile(other, MakeElf("data", ".data"));
  // The paths cover an ELF with only another section, plain text, a missing file, the test temp
  // path from the environment, and an empty path.
  for (const std::string& path : {std::string(STROVEX_UNVERSIONED_SAMPLE), text, other, TempPath("absent"),
                                  std::string(std::getenv("STROVEX_TEST_TMP")), std::string()}) {
    TIVersionInfo info(path);
    EXPECT_FALSE(info.Valid()) << path;
    EXPECT_EQ(info.GetFileVersion(), "") << path;
    EXPECT_EQ(info.LanguageKey(), "") << path;
  }
}

TEST(IVersionInfoTest, LooksValuesUpUnderTheFirstTranslationOnly) {
  struct TCase {
    std::string block;
    bool valid;
    std::string languageKey;
    std::string fileVersion;
  };
  // Only the first translation counts, so values filed under the second are not found. A missing
  // Translation, or one shorter than eight hex digits, gives an empty key while the block stays
  // valid. A value is everything after the first '='. An entry without '=', a block cut off
  // mid-entry, a damaged magic or an empty section makes the block invalid.
  const TCase cases[] = {
      {Block({"\\VarFileInfo\\Translation=080904E4 041904E3", "\\StringFileInfo\\080904E4\\FileVersion=3.5.0.0"}),
       true, "080904E4", "3.5.0.0"},
      {Block({"\\VarFileInfo\\Translation=080904E4 041904E3", "\\StringFileInfo\\041904E3\\FileVersion=3.5.0.0"}),
       true, "080904E4", ""},
      {Block({"\\StringFileInfo\\080904E4\\FileVersion=3.5.0.0"}), true, "", ""},
      {Block({"\\VarFileInfo\\Translation=0809", "\\StringFileInfo\\080904E4\\FileVersion=1"}), true, "", ""},
      {Block({"\\VarFileInfo\\Translation=080904E4", "\\StringFileInfo\\080904E4\\FileVersion=a=b"}), true,
       "080904E4", "a=b"},
      {Block({"\\VarFileInfo\\Translation=080904E4", "no equals sign"}), false, "", ""},
      {std::string("STROVEX-VERSION-1\0\\VarFileInfo\\Translation=080904E4", 50), false, "", ""},
      {Block({}).substr(1), false, "", ""},
      {"", false, "", ""},
  };
  int index = 0;
  for (const TCase& c : cases) {
    // Each case gets its own file.
    const std::string path = TempPath("case" + std::to_string(index++));
    WriteFile(path, MakeElf(c.block));
    TIVersionInfo info(path);
    EXPECT_EQ(info.Valid(), c.valid) << path;
    EXPECT_EQ(info.LanguageKey(), c.languageKey) << path;
    EXPECT_EQ(info.GetFileVersion(), c.fileVersion) << path;
    EXPECT_EQ(info.GetValue("Missing"), "") << path;
  }
}

TEST(IVersionInfoTest, DamagedFilesAreReadSafely) {
  const std::string original = ReadFile(STROVEX_VERSION_SAMPLE);
  ASSERT_GT(original.size(), 64u);
  const std::string path = TempPath("damaged");
  // Truncates the sample at about 97 evenly spaced lengths. A truncated file may still read as
  // valid, and then it must give the full version.
  for (size_t length = 0; length < original.size(); length += 1 + original.size() / 97) {
    WriteFile(path, original.substr(0, length));
    TIVersionInfo info(path);
    if (info.Valid()) {
      EXPECT_EQ(info.GetFileVersion(), "3.5.0.0");
    }
  }
  // A fixed seed makes the damage the same on every run.
  std::mt19937 random(12345);
  const std::string crafted = MakeElf(Block({"\\VarFileInfo\\Translation=080904E4"}));
  for (int round = 0; round < 300; ++round) {
    std::string bytes = round % 2 ? crafted : original;
    for (int flips = 0; flips < 4; ++flips) {
      // Damage the file header and the section headers, where offsets and sizes lie.
      size_t at = random() % 2 ? random() % 64 : bytes.size() - 1 - random() % std::min<size_t>(bytes.size(), 2048);
      bytes[at] = static_cast<char>(random());
    }
    WriteFile(path, bytes);
    // The test checks only that reading finishes; the result is ignored.
    TIVersionInfo info(path);
    (void)info.GetFileVersion();
  }
}

}  // namespace
}  // namespace strovex

namespace strovex {
namespace {

// A FIFO given as the program file must not make the reader wait for a writer that never comes.
TEST(IVersionInfoFifo, AFifoIsNotValidAndIsReadWithoutWaiting) {
  const std::string path = TempPath("fifo.bin");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The read runs on another thread, so the test can tell whether it returns while no writer ever
  // opens the FIFO.
  auto read = std::async(std::launch::async, [&] { return TIVersionInfo(path).Valid(); });
  EXPECT_TRUE(test_support::FinishedWithoutAWriter(read, path)) << "reading waited on the FIFO";
  EXPECT_FALSE(read.get());
}

}  // namespace
}  // namespace strovex
