/*
 * Tests TInstanceLock, a named lock that one holder at a time may take, and its socket, through
 * which a later start reaches the holder. Each test points XDG_RUNTIME_DIR at a fresh folder of
 * its own, so lock and socket files land there. The tests check refusal across processes and
 * within one, release on exit or destruction, where the files are placed, refusal of a symbolic
 * link planted as the lock file, and that SignalHolder succeeds only against a socket that
 * listens.
 */
#include "platform/InstanceLock.h"
#include "platform/FileDescriptor.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace strovex {
namespace {

class InstanceLock : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", test_support::MakeTempFolder().c_str(), 1); }
};

TEST_F(InstanceLock, HolderInAnotherProcessIsDetectedUntilItExits) {
  // ready carries the child's answer to the parent; release keeps the child alive until the parent
  // closes its end.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(release[1]);
    TInstanceLock lock("StrovexTestMutex");
    const char held = lock.Held() ? 'y' : 'n';
    // Exit status 2 makes a failed write show up in the parent's check of the status.
    if (write(ready[1], &held, 1) != 1) _exit(2);
    char dummy;
    (void)!read(release[0], &dummy, 1);  // returns when the parent closes its end
    _exit(0);                            // no destructor runs: the kernel releases the lock
  }
  close(ready[1]);
  close(release[0]);
  char held = 0;
  // Waiting for the child's answer means it holds the lock before the checks below run.
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_FALSE(TInstanceLock("StrovexTestMutex").Held());
  // Locks with different names do not block one another.
  EXPECT_TRUE(TInstanceLock("AnotherTestMutex").Held());

  // Closing the last write end makes the child's read return at end of file.
  close(release[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the child has exited, this process can take the lock.
  EXPECT_TRUE(TInstanceLock("StrovexTestMutex").Held());
  close(ready[0]);
}

TEST_F(InstanceLock, SecondHolderIsRefusedAndDestructionReleases) {
  {
    TInstanceLock first("StrovexTestMutex");
    ASSERT_TRUE(first.Held());
    // A second lock on the same name in the same process is refused while the first is alive.
    EXPECT_FALSE(TInstanceLock("StrovexTestMutex").Held());
  }
  // The first lock's destruction released it.
  EXPECT_TRUE(TInstanceLock("StrovexTestMutex").Held());
}

TEST_F(InstanceLock, FileLivesInTheRuntimeFolderElsePerUserInTmp) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(TInstanceLock("MutexForKestrelForgePlotterManager").Path(),
            runtime + "/MutexForKestrelForgePlotterManager.lock");
  EXPECT_EQ(TInstanceLock::SocketPath("MutexForKestrelForgePlotterManager"),
            runtime + "/MutexForKestrelForgePlotterManager.socket");
  // Without a runtime folder the files go to /tmp, with the user id in the name to keep users
  // apart.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(TInstanceLock::LockPath("M"), "/tmp/M-" + std::to_string(getuid()) + ".lock");
  EXPECT_EQ(TInstanceLock::SocketPath("M"), "/tmp/M-" + std::to_string(getuid()) + ".socket");
  // LockPath refuses names that are empty, "." or "..", or that hold a "/".
  for (const char* bad : {"", ".", "..", "a/b", "../M"}) EXPECT_THROW(TInstanceLock::LockPath(bad), std::invalid_argument) << bad;
}

TEST_F(InstanceLock, LinkPlantedInPlaceOfTheLockFileIsRefused) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  test_support::WriteFile(runtime + "/victim", "keep");
  // The lock file's name points at another file, which must stay untouched.
  std::filesystem::create_symlink(runtime + "/victim", runtime + "/M.lock");
  EXPECT_THROW(TInstanceLock("M"), std::runtime_error);
  EXPECT_EQ(test_support::ReadFile(runtime + "/victim"), "keep");
}

// A unix stream socket bound at path; listening, or closed without removing its file (what a killed
// holder leaves behind).
TFd BoundSocket(const std::string& path, bool listening) {
  // Failures are reported with EXPECT, since ASSERT cannot be used in a function that returns a
  // value.
  TFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zero-filled address keeps its last byte 0, so a path that is too long is cut but stays
  // terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  if (listening) {
    EXPECT_EQ(listen(fd.Get(), 4), 0);
  }
  return fd;
}

TEST_F(InstanceLock, ALaterStartReachesOnlyAHolderThatListens) {
  const std::string path = TInstanceLock::SocketPath("M");
  EXPECT_FALSE(TInstanceLock::SignalHolder("M"));
  // The returned TFd is dropped at once, closing the socket and leaving its file behind.
  BoundSocket(path, false);  // closed at once: the file stays, stale
  // symlink_status checks the socket file itself without following it.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  // A stale socket file with nobody listening does not count as a holder.
  EXPECT_FALSE(TInstanceLock::SignalHolder("M"));
  // Removed so that the next bind can take the path.
  std::filesystem::remove(path);

  const TFd holder = BoundSocket(path, true);
  EXPECT_TRUE(TInstanceLock::SignalHolder("M"));
  // The connection made by SignalHolder is waiting in the backlog, so accept returns it at once.
  const TFd request(accept(holder.Get(), nullptr, nullptr));
  EXPECT_GE(request.Get(), 0);
}

}  // namespace
}  // namespace strovex
