#include "platform/ProgramFolder.h"
#include "platform/AsciiText.h"
#include "platform/Counters.h"
#include "platform/DynamicLibrary.h"
#include "platform/EventPacer.h"
#include "platform/LittleEndian.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLease.h"
#include "platform/FreeMemory.h"
#include "platform/LogEscape.h"
#include "platform/MemoryPages.h"
#include "platform/testing/TestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

// Defined by the address sanitizer's run-time, whichever compiler built the program; absent without it.
extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));

namespace strovex {
namespace {

bool AddressSanitizerIsOn() { return __asan_address_is_poisoned != nullptr; }

TEST(ProgramFolder, IsTheFolderOfThisProgramWithATrailingSlash) {
  const std::string dir = ProgramFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "platform_basics_test"));
}

TEST(Counters, MonotonicNanosecondsAdvanceWithTime) {
  const uint64_t start = MonotonicNanoseconds();
  const uint64_t startTicks = ReadTimeStampCounter();
  timespec pause{0, 2'000'000};
  nanosleep(&pause, nullptr);
  EXPECT_GE(MonotonicNanoseconds() - start, 2'000'000u);
  EXPECT_GT(ReadTimeStampCounter(), startTicks);
}

TEST(DynamicLibrary, BindsExportsAndExplainsFailures) {
  TDynamicLibrary library(STROVEX_TEST_MODULE);
  ASSERT_TRUE(library.Loaded()) << library.Error();
  auto* answer = library.Get<int()>("StrovexTestAnswer");
  ASSERT_NE(answer, nullptr) << library.Error();
  EXPECT_EQ(answer(), 42);

  EXPECT_EQ(library.Symbol("PortDWordOut"), nullptr);
  EXPECT_NE(library.Error().find("PortDWordOut"), std::string::npos) << library.Error();

  TDynamicLibrary moved(std::move(library));
  EXPECT_TRUE(moved.Loaded());
  EXPECT_FALSE(library.Loaded());  // NOLINT(bugprone-use-after-move): the moved-from state is defined

  TDynamicLibrary missing;
  EXPECT_FALSE(missing.Open("/nonexistent/dll/io.so"));
  EXPECT_NE(missing.Error().find("/nonexistent/dll/io.so"), std::string::npos) << missing.Error();
}

TEST(DynamicLibrary, ALibraryOpenedToStayLoadedOutlivesItsHandle) {
  // A copy under its own name, so that no other test's handle keeps it in the process.
  const std::string path = std::string(std::getenv("STROVEX_TEST_TMP")) + "/kept_module.so";
  std::filesystem::copy_file(STROVEX_TEST_MODULE, path, std::filesystem::copy_options::overwrite_existing);
  const auto inProcess = [&] {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  };
  {
    TDynamicLibrary library(path, true);
    ASSERT_TRUE(library.Loaded()) << library.Error();
  }
  EXPECT_TRUE(inProcess());
}

// More blocks than one region holds, each filled whole with its own byte: no two overlap, freed ones
// are handed out again whole, and every size beside the pooled one works as well.
TEST(MemoryPages, BlocksAreWholeAndSeparateAcrossRegions) {
  constexpr std::size_t Count = 100;
  std::vector<unsigned char*> blocks;
  auto fill = [](unsigned char* block, std::size_t index) { std::memset(block, static_cast<int>(index % 251), PooledBlockBytes); };
  auto holds = [](const unsigned char* block, std::size_t index) {
    for (std::size_t i = 0; i < PooledBlockBytes; ++i)
      if (block[i] != index % 251) return false;
    return true;
  };
  for (std::size_t i = 0; i < Count; ++i) {
    blocks.push_back(static_cast<unsigned char*>(AllocateBlock(PooledBlockBytes)));
    fill(blocks.back(), i);
  }
  for (std::size_t i = 0; i < Count; i += 2) FreeBlock(blocks[i], PooledBlockBytes);
  for (std::size_t i = 0; i < Count; i += 2) {
    blocks[i] = static_cast<unsigned char*>(AllocateBlock(PooledBlockBytes));
    fill(blocks[i], i);
  }
  for (std::size_t i = 0; i < Count; ++i) EXPECT_TRUE(holds(blocks[i], i)) << i;
  EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), Count);
  for (unsigned char* block : blocks) FreeBlock(block, PooledBlockBytes);

  for (const std::size_t bytes : {std::size_t{16}, PooledBlockBytes / 2, PooledBlockBytes / 2 + 1, PooledBlockBytes + 1}) {
    auto* block = static_cast<unsigned char*>(AllocateBlock(bytes));
    std::memset(block, 7, bytes);
    EXPECT_EQ(block[bytes - 1], 7);
    FreeBlock(block, bytes);
  }
  FreeBlock(nullptr, PooledBlockBytes);
}

TEST(MemoryPages, PageBuffersOfAnySizeHoldWhatIsWritten) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{100000}, (std::size_t{2} << 20) + 1, std::size_t{5} << 20}) {
    TPageBuffer buffer = AllocatePageBuffer(size);
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(i % 127);
    bool same = true;
    for (std::size_t i = 0; i < size; ++i) same = same && buffer[i] == static_cast<char>(i % 127);
    EXPECT_TRUE(same) << size;
  }
}

// Under the address sanitizer every block and buffer comes from the heap it watches, whichever
// compiler built the program: a write past one, or a read after it was freed, is reported.
TEST(MemoryPagesDeathTest, UnderTheAddressSanitizerAnAccessBeyondABlockIsReported) {
  if (!AddressSanitizerIsOn()) GTEST_SKIP() << "built without the address sanitizer";
  const auto writeAfter = [](std::size_t bytes) {
    auto* block = static_cast<volatile char*>(AllocateBlock(bytes));
    block[bytes] = 1;
  };
  const auto readFreed = [](std::size_t bytes) {
    auto* block = static_cast<volatile char*>(AllocateBlock(bytes));
    FreeBlock(const_cast<char*>(block), bytes);
    return block[0];
  };
  for (const std::size_t bytes : {PooledBlockBytes, PooledBlockBytes / 2 + 1}) {
    EXPECT_DEATH(writeAfter(bytes), "heap-buffer-overflow") << bytes;
    EXPECT_DEATH(readFreed(bytes), "heap-use-after-free") << bytes;
  }
  const std::size_t large = std::size_t{5} << 20;
  EXPECT_DEATH(
      {
        TPageBuffer buffer = AllocatePageBuffer(large);
        static_cast<volatile char*>(buffer.get())[large] = 1;
      },
      "heap-buffer-overflow");
}

TEST(EventPacer, HandsOverOnceTheIntervalHasPassedSinceTheLastTime) {
  int handOvers = 0;
  TEventPacer often([&handOvers] { ++handOvers; }, std::chrono::nanoseconds(0));
  for (int i = 0; i < 1000; ++i) often.Poll();
  EXPECT_GT(handOvers, 0);
  EXPECT_LT(handOvers, 1000) << "the clock is read only every few steps";
  const int polled = handOvers;
  often.Look();
  EXPECT_EQ(handOvers, polled + 1) << "a long step looks at once";

  handOvers = 0;
  TEventPacer seldom([&handOvers] { ++handOvers; }, std::chrono::hours(1));
  for (int i = 0; i < 1000; ++i) seldom.Poll();
  seldom.Look();
  EXPECT_EQ(handOvers, 0);

  TEventPacer none;
  for (int i = 0; i < 1000; ++i) none.Poll();
  none.Look();
}

// What the event loop does during a hand-over knows it, also when the hand-over ends in an exception
// (a nested one too), and no other thread takes it for one.
TEST(EventPacer, TellsWhileItHandsOver) {
  bool inside = false, otherThread = true, nested = false;
  TEventPacer inner([&] { nested = TEventPacer::HandingOver(); }, std::chrono::nanoseconds(0));
  TEventPacer outer(
      [&] {
        inside = TEventPacer::HandingOver();
        std::thread([&] { otherThread = TEventPacer::HandingOver(); }).join();
        inner.Look();
        throw std::runtime_error("closed");
      },
      std::chrono::nanoseconds(0));
  EXPECT_FALSE(TEventPacer::HandingOver());
  EXPECT_THROW(outer.Look(), std::runtime_error);
  EXPECT_TRUE(inside);
  EXPECT_TRUE(nested);
  EXPECT_FALSE(otherThread);
  EXPECT_FALSE(TEventPacer::HandingOver()) << "the hand-over has ended";
}

TEST(LogEscape, ControlCharactersAndBytesThatAreNotUtf8BecomeVisible) {
  struct {
    std::string in, out;
  } const cases[] = {
      {"job.kf", "job.kf"},
      {"a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[2Jx\x7f", "\\x1B[2Jx\\x7F"},
      {"back\\slash", "back\\slash"},
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},  // C1 CSI in UTF-8
      {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\xa9", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\xa9"},
      {"caf\xe9.kf", "caf\\xE9.kf"},                       // Latin-1
      {"end\xc2", "end\\xC2"},                             // cut short
      {"\x80\xbf", "\\x80\\xBF"},                           // stray continuation bytes
      {"\xc0\xaf \xe0\x80\xaf", "\\xC0\\xAF \\xE0\\x80\\xAF"},   // overlong "/"
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                   // a surrogate
      {"\xf4\x90\x80\x80 \xff", "\\xF4\\x90\\x80\\x80 \\xFF"},  // above U+10FFFF, never UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out) << c.in;
}

TEST(LogEscape, CutsAfterTheLimitWithoutSplittingACharacterOrAnEscape) {
  EXPECT_EQ(EscapeForLog(std::string(200, '7'), FileTextLimit), std::string(200, '7'));
  EXPECT_EQ(EscapeForLog(std::string(100000, '7'), FileTextLimit), std::string(200, '7') + "\u2026");
  // Characters count, not bytes: 200 two-byte letters fit.
  std::string letters;
  for (int i = 0; i < 201; ++i) letters += "\xc3\xa9";
  EXPECT_EQ(EscapeForLog(letters, FileTextLimit), letters.substr(0, 400) + "\u2026");
  // An escape that does not fit whole is left out.
  EXPECT_EQ(EscapeForLog(std::string(198, 'a') + "\x01", FileTextLimit), std::string(198, 'a') + "\u2026");
  EXPECT_EQ(EscapeForLog("ab\x01", 6), "ab\\x01");
}

TEST(FileLease, TellsWhetherTheFileIsOpenForWriting) {
  const std::string path = test_support::TempPath("lease.kf");
  test_support::WriteFile(path, "MoveXY 1,2\r\n");
  TFd reader(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(reader.Get(), 0);
  EXPECT_EQ(WritersOf(reader.Get()), TWriters::None);
  {
    TFd writer(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_GE(writer.Get(), 0);
    EXPECT_EQ(WritersOf(reader.Get()), TWriters::Present);
  }
  // The lease was given back each time: a writer opens at once, and the answer follows the writers.
  EXPECT_EQ(WritersOf(reader.Get()), TWriters::None);
  TFd again(open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC));
  EXPECT_GE(again.Get(), 0) << std::strerror(errno);
  // Where no lease can be had, nothing is claimed.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  TFd pipeIn(pipeEnds[0]), pipeOut(pipeEnds[1]);
  EXPECT_EQ(WritersOf(pipeIn.Get()), TWriters::Unknown);
}

// The two trims differ on purpose: the registry and INI readers take off only spaces and tabs, the job and
// font readers every blank and control character.
TEST(AsciiText, TrimsCaseAndNames) {
  EXPECT_EQ(TrimBlanks(" \t a b \t "), "a b");
  EXPECT_EQ(TrimBlanks("\r a \x01"), "\r a \x01");
  EXPECT_EQ(TrimText("\r\n\t a b \x01 "), "a b");
  EXPECT_EQ(TrimText(" \t\r\n"), "");
  EXPECT_EQ(UpperCaseText("MoveXY z\xE4{}"), "MOVEXY Z\xE4{}");
  // Every byte value, at every place within the eight bytes that are upper-cased at once.
  std::string all;
  for (int i = 0; i < 257 * 8 + 5; ++i) all += static_cast<char>(i % 257 % 256);  // 257 is 1 more than 8 times 32
  const std::string upper = UpperCaseText(all);
  ASSERT_EQ(upper.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(upper[i], UpperAscii(all[i])) << i;
  EXPECT_TRUE(SameName("PointsPerMm", "POINTSPERMM"));
  EXPECT_FALSE(SameName("Points", "PointsPerMm"));
  EXPECT_FALSE(SameName("a{", "A["));  // only letters fold
}

TEST(LittleEndian, NumbersGoLeastSignificantByteFirst) {
  std::vector<uint8_t> bytes = {0xAA};
  AppendLittleEndian(bytes, 0x11223344u, 4);
  AppendLittleEndian(bytes, 0x0102030405060708u, 10);
  EXPECT_EQ(bytes, std::vector<uint8_t>({0xAA, 0x44, 0x33, 0x22, 0x11, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(ReadLittleEndian(bytes.data() + 1, 4), 0x11223344u);
  EXPECT_EQ(ReadLittleEndian(bytes.data() + 1, 2), 0x3344u);
  EXPECT_EQ(ReadLittleEndian(bytes.data() + 5, 10), 0x0102030405060708u);
  EXPECT_EQ(ReadLittleEndian(bytes.data(), 0), 0u);
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A large block freed on another thread goes back to the system at once, also after the allocator has
// seen a larger one freed (which by itself would make it keep such blocks in that thread's heap).
TEST(FreeMemory, LargeBlocksGoBackWhenFreed) {
  if (AddressSanitizerIsOn()) GTEST_SKIP() << "the address sanitizer keeps freed blocks for a while";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer has an allocator of its own";
#endif
  MapLargeBlocksAlone();
  const auto touched = [](std::size_t size) {
    auto* block = new char[size];
    for (std::size_t i = 0; i < size; i += 4096) static_cast<volatile char*>(block)[i] = 1;
    return block;
  };
  delete[] touched(std::size_t{24} << 20);
  long held = 0, left = 0;
  std::thread([&] {
    auto* block = touched(std::size_t{16} << 20);
    held = ResidentKilobytes();
    delete[] block;
    left = ResidentKilobytes();
  }).join();
  EXPECT_GT(held - left, 15 * 1024) << held << " kB then " << left << " kB";
}

}  // namespace
}  // namespace strovex
