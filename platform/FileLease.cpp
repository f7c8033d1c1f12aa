/*
 * Tells whether a file is open for writing by taking a read lease and releasing it at once.
 */
#include "platform/FileLease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>

namespace strovex {

TWriters WritersOf(int fd) {
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) return TWriters::Unknown;
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return TWriters::None;
  }
  return errno == EAGAIN ? TWriters::Present : TWriters::Unknown;
}

}  // namespace strovex
