#pragma once
// A POSIX file descriptor owned by one scope.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace strovex {

// Closes its descriptor on every way out; a negative descriptor is none.
class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(TFd&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  TFd& operator=(TFd&&) = delete;

  int Get() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }
  // Closes now and returns 0 or the error of the close: a late write error of some file systems shows
  // only here.
  int Close() { return ::close(Release()) == 0 ? 0 : errno; }

 private:
  int FFd;
};

}  // namespace strovex
