#pragma once
#include <string>
#include <string_view>

namespace strovex {

// A named lock that at most one process holds at a time, so a second start of a program can tell
// that one is already running. It is an flock() on a file named after the lock in $XDG_RUNTIME_DIR
// (else /tmp, with the user id in the name so each user has their own); the kernel releases it when
// the holder exits, however it exits. The file itself stays: removing it would let two processes
// lock two different files of the same name.
class TInstanceLock {
 public:
  // Tries to take the lock without waiting. Failing to create or open the lock file raises.
  explicit TInstanceLock(std::string_view name);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // True when this object holds the lock; false when another holder had it.
  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  static std::string LockPath(std::string_view name);
  // The local socket beside the lock file on which the holder listens, so that a later start can ask
  // it to show itself. Only the holder creates it; a file left there by a holder that was killed is
  // stale, and the next holder replaces it.
  static std::string SocketPath(std::string_view name);
  // A later start's side: connects to the holder's socket, which asks the holder to show its window.
  // False when nobody listens there (yet).
  static bool SignalHolder(std::string_view name);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace strovex
