#include "plugins/dxf/DxfSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plugins/dxf/DxfErrors.h"

namespace strovex {

namespace {

int OpenRegularFile(const std::string& fileName) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as no regular file.
  TFd file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    throw FileNotFoundError("File not found!");
  return file.Release();
}

}  // namespace

TDxfFileSource::TDxfFileSource(const std::string& fileName, TEventPacer& pacer)
    : FFile(OpenRegularFile(fileName)), FPacer(pacer) {}

std::size_t TDxfFileSource::Read(char* buffer, std::size_t size) {
  FPacer.Look();
  for (;;) {
    const ssize_t count = ::read(FFile.Get(), buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw EDxfError(std::string("Cannot read the file: ") + std::strerror(errno));
  }
}

std::size_t TDxfTextSource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, FText.size());
  if (count == 0) return 0;  // an empty text may have no address to copy from
  std::memcpy(buffer, FText.data(), count);
  FText.remove_prefix(count);
  return count;
}

}  // namespace strovex
