#include "platform/AppDir.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace strovex {

std::string AppDir() {
  std::string path(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0)
      throw std::runtime_error(std::string("Cannot find the program's folder: ") + std::strerror(errno));
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  // A program replaced while running reads back as "<path> (deleted)"; the folder part is unaffected.
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace strovex
