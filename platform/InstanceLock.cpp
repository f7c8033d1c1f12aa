#include "platform/InstanceLock.h"

#include "platform/FileDescriptor.h"
#include "platform/LogEscape.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strovex {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(what + " \"" + EscapeForLog(path) + "\": " + std::strerror(error));
}

// The file of that name and extension in $XDG_RUNTIME_DIR, else in /tmp with the user id in its name.
std::string RuntimePath(std::string_view name, const char* extension) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    throw std::invalid_argument("Invalid lock name \"" + EscapeForLog(name) + "\"");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + std::string(name) + extension;
  return "/tmp/" + std::string(name) + "-" + std::to_string(getuid()) + extension;
}

}  // namespace

std::string TInstanceLock::LockPath(std::string_view name) { return RuntimePath(name, ".lock"); }

std::string TInstanceLock::SocketPath(std::string_view name) { return RuntimePath(name, ".socket"); }

bool TInstanceLock::SignalHolder(std::string_view name) {
  const std::string path = SocketPath(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking: a holder too busy to take the connection at once is not waited for.
  const TFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  return socket.Get() >= 0 &&
         connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

TInstanceLock::TInstanceLock(std::string_view name) : path_(LockPath(name)) {
  // O_NOFOLLOW: in a shared folder nobody can point our lock file at another file of ours.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail("Cannot open the lock file", path_, errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    Fail("Cannot use the lock file", path_, EINVAL);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return;
  }
  const int error = errno;
  close(fd);
  if (error != EWOULDBLOCK) Fail("Cannot lock the lock file", path_, error);
}

TInstanceLock::~TInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace strovex
