#pragma once
// The fuzzer's input as a file, for readers that take a file name: the bytes go into one in-memory
// file per process, so the reader reads them through its own file access and nothing touches the disk.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace strovex::fuzzing {

// The path of a file that holds exactly these bytes until the next call.
inline std::string InputFile(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace strovex::fuzzing
