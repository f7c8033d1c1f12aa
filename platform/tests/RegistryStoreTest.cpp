/*
 * Tests for the file-backed registry store: Load reads and parses the REGEDIT4 file, and Update
 * applies a change to the loaded data and writes the result to a temporary file that then replaces
 * the store, under a lock. The tests check that a missing file reads as empty, that writers in two
 * threads and a forked process keep each other's values, and that a crash or exception before the
 * replace leaves the old file whole. They also check that damaged, unreadable, read-only and FIFO
 * stores are refused, and that a write keeps the file's permission bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <thread>

#include "platform/RegistryStore.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

const char* const kKey = "HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00";

using test_support::ReadFile;

// Little-endian order, matching the dword form: 0x01020304 gives {04,03,02,01}.
std::vector<uint8_t> DWord(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Each call is a whole Update, so every value costs a separate read, change and write of the file.
void SetDWord(TRegistryStore& store, const std::string& name, uint32_t v) {
  store.Update([&](TRegistryData& d) { d.CreateKey(kKey).SetValue(name, TRegType::DWord, DWord(v)); });
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  // A fresh folder per test keeps files and locks from one test out of the next.
  void SetUp() override {
    folder = test_support::MakeTempDir();
    fileName = (folder / "registry.reg").string();
  }
  fs::path folder;
  std::string fileName;
};

// Loading must not create the file as a side effect.
TEST_F(RegistryStoreTest, MissingFileLoadsEmptyAndStaysMissing) {
  TRegistryStore store(fileName);
  EXPECT_EQ(store.Load().FindKey(kKey), nullptr);
  EXPECT_FALSE(fs::exists(fileName));
}

// The store path adds two folders that do not exist yet. Controller survives the third call, so
// each Update starts from the file's contents, and EDITOR replaces Editor because names ignore
// case.
TEST_F(RegistryStoreTest, UpdateCreatesFoldersAndKeepsValuesItDoesNotChange) {
  TRegistryStore store((folder / "deep" / "er" / "registry.reg").string());
  SetDWord(store, "Editor", 1);
  SetDWord(store, "Controller", 2);
  SetDWord(store, "EDITOR", 3);
  TRegistryData data = store.Load();
  const TRegKey* key = data.FindKey(kKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->FindValue("Editor")->data, DWord(3));
  EXPECT_EQ(key->FindValue("Controller")->data, DWord(2));
  EXPECT_EQ(ReadFile(store.FileName()).substr(0, 10), "REGEDIT4\r\n");
}

TEST_F(RegistryStoreTest, DefaultFileNameFollowsTheEnvironment) {
  std::string saved = std::getenv("STROVEX_REGISTRY");
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  setenv("STROVEX_REGISTRY", "/x/own.reg", 1);
  EXPECT_EQ(TRegistryStore::DefaultFileName(), "/x/own.reg");
  unsetenv("STROVEX_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(TRegistryStore::DefaultFileName(), "/cfg/strovex/registry.reg");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/op", 1);
  EXPECT_EQ(TRegistryStore::DefaultFileName(), "/home/op/.config/strovex/registry.reg");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TRegistryStore::DefaultFileName(), "/home/op/.config/strovex/registry.reg");
  setenv("STROVEX_REGISTRY", saved.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

// Two writers that each change only their own values, at the same time: every value of both survives.
TEST_F(RegistryStoreTest, ConcurrentWritersKeepEachOthersValues) {
  // Three writers, in a child process, a second thread and the main thread, each make 40 separate
  // Updates through their own store object. The final total of 120 values shows that no writer
  // replaced the file with data read before another writer's change.
  constexpr int kRounds = 40;
  auto writer = [this](const std::string& prefix) {
    TRegistryStore store(fileName);
    for (int i = 0; i < kRounds; ++i) SetDWord(store, prefix + std::to_string(i), static_cast<uint32_t>(i));
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    writer("Process");
    // _exit ends the child without running destructors or exit handlers, so it does not carry on
    // through the test framework.
    _exit(0);
  }
  std::thread other([&] { writer("Thread"); });
  writer("Main");
  other.join();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  TRegistryData data = TRegistryStore(fileName).Load();
  const TRegKey* key = data.FindKey(kKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Values().size(), 3u * kRounds);
  for (const char* prefix : {"Process", "Thread", "Main"}) {
    for (int i = 0; i < kRounds; ++i) {
      const TRegValue* v = key->FindValue(prefix + std::to_string(i));
      ASSERT_NE(v, nullptr) << prefix << i;
      EXPECT_EQ(v->data, DWord(static_cast<uint32_t>(i)));
    }
  }
}

// A store that dies, or fails, with the new text complete but not yet in place.
class TInterruptedStore : public TRegistryStore {
 public:
  TInterruptedStore(std::string fileName, bool crash) : TRegistryStore(std::move(fileName)), FCrash(crash) {}

 protected:
  // Called with the temporary file's name after the new text is written and before it replaces the
  // store. The check shows the text is complete at that point; then the store either ends the
  // process with status 7 or throws.
  void BeforeReplace(const std::string& tempName) override {
    EXPECT_NE(ReadFile(tempName).find("\"New\"=dword:00000002"), std::string::npos);
    if (FCrash) _exit(7);
    throw std::runtime_error("injected failure");
  }

 private:
  bool FCrash;
};

// Status 7 proves the child reached the hook. The parent's later write succeeds, so the dead
// child's lock does not block it, and New never appears.
TEST_F(RegistryStoreTest, CrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  const std::string before = ReadFile(fileName);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInterruptedStore dying(fileName, true);
    SetDWord(dying, "New", 2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadFile(fileName), before);

  // The lock died with the process; the next writer goes ahead.
  SetDWord(store, "After", 3);
  TRegistryData data = store.Load();
  const TRegKey* key = data.FindKey(kKey);
  EXPECT_NE(key->FindValue("Old"), nullptr);
  EXPECT_EQ(key->FindValue("New"), nullptr);
  EXPECT_NE(key->FindValue("After"), nullptr);
}

// The exception must leave the old text in place and remove the .tmp file.
TEST_F(RegistryStoreTest, FailureBeforeRenameLeavesTheOldFileAndNoTemporaryFile) {
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  const std::string before = ReadFile(fileName);
  TInterruptedStore failing(fileName, false);
  EXPECT_THROW(SetDWord(failing, "New", 2), std::runtime_error);
  EXPECT_EQ(ReadFile(fileName), before);
  EXPECT_FALSE(fs::exists(fileName + ".tmp"));
}

// A change function that throws stops the Update before anything is written.
TEST_F(RegistryStoreTest, ChangeThatRaisesWritesNothing) {
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  const std::string before = ReadFile(fileName);
  EXPECT_THROW(store.Update([](TRegistryData& d) {
    d.CreateKey(kKey).SetValue("New", TRegType::DWord, DWord(2));
    throw std::logic_error("refused");
  }),
               std::logic_error);
  EXPECT_EQ(ReadFile(fileName), before);
}

TEST_F(RegistryStoreTest, DamagedFileIsReportedAndNeverOverwritten) {
  const std::string damaged = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"A\"=dword:zz\r\n";
  std::ofstream(fileName, std::ios::binary) << damaged;
  TRegistryStore store(fileName);
  try {
    store.Load();
    ADD_FAILURE() << "damaged store loaded";
  } catch (const ERegistryStore& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged: line 3"), std::string::npos) << e.what();
    EXPECT_EQ(e.Code(), 0);
  }
  EXPECT_THROW(SetDWord(store, "New", 1), ERegistryStore);
  EXPECT_EQ(ReadFile(fileName), damaged);
}

// With the lock file removed and the folder read-only, nothing new can be created beside the
// store, so the write fails with EACCES while Load still reads the file.
TEST_F(RegistryStoreTest, ReadOnlyStoreLoadsButRefusesWrites) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  fs::remove(fileName + ".lock");
  chmod(fileName.c_str(), 0444);
  chmod(folder.c_str(), 0555);
  EXPECT_NE(store.Load().FindKey(kKey)->FindValue("Old"), nullptr);
  try {
    SetDWord(store, "New", 2);
    ADD_FAILURE() << "write into a read-only folder succeeded";
  } catch (const ERegistryStore& e) {
    EXPECT_EQ(e.Code(), EACCES);
  }
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(store.Load().FindKey(kKey)->FindValue("New"), nullptr);
}

TEST_F(RegistryStoreTest, UnreadableStoreReportsAccessRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  // With mode 0 the open itself fails, and the error carries EACCES.
  chmod(fileName.c_str(), 0);
  try {
    store.Load();
    ADD_FAILURE() << "unreadable store loaded";
  } catch (const ERegistryStore& e) {
    EXPECT_EQ(e.Code(), EACCES);
  }
  EXPECT_THROW(SetDWord(store, "New", 2), ERegistryStore);
  chmod(fileName.c_str(), 0644);
}

// The store is written as a new file, yet it must keep the 0600 mode set on the old one.
TEST_F(RegistryStoreTest, WriteKeepsThePermissionBitsOfTheStore) {
  TRegistryStore store(fileName);
  SetDWord(store, "Old", 1);
  chmod(fileName.c_str(), 0600);
  SetDWord(store, "New", 2);
  struct stat st {};
  ASSERT_EQ(stat(fileName.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace strovex

namespace strovex {
namespace {

// A FIFO named as the store must not make loading wait for a writer that never comes.
TEST(RegistryStoreFifo, AFifoInPlaceOfTheStoreIsRefusedAtOnce) {
  // A plain open of a FIFO for reading waits for a writer, so the load runs on its own thread and
  // the test thread is not held up.
  const std::string fileName = test_support::TempPath("fifo.reg");
  ASSERT_EQ(mkfifo(fileName.c_str(), 0600), 0);
  auto load = std::async(std::launch::async, [&] {
    try {
      TRegistryStore(fileName).Load();
      return std::string("loaded");
    } catch (const ERegistryStore&) {
      return std::string("refused");
    }
  });
  EXPECT_TRUE(test_support::FinishedWithoutAWriter(load, fileName)) << "loading waited on the FIFO";
  EXPECT_EQ(load.get(), "refused");
}

}  // namespace
}  // namespace strovex
