#include "platform/testing/FsyncFault.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace strovex::test_support {
namespace {

std::atomic<int> FailWith{0};  // 0: fsync works
std::atomic<int> RefusedCount{0};

using TFsync = int (*)(int);

TFsync LibraryFsync() {
  static const TFsync next = [] {
    auto* found = reinterpret_cast<TFsync>(dlsym(RTLD_NEXT, "fsync"));
    if (!found) {
      std::fputs("FsyncFault: the C library's fsync was not found\n", stderr);
      std::abort();
    }
    return found;
  }();
  return next;
}

}  // namespace

TFsyncFault::TFsyncFault(int error) {
  RefusedCount = 0;
  FailWith = error;
}

TFsyncFault::~TFsyncFault() { FailWith = 0; }

int TFsyncFault::Refused() const { return RefusedCount; }

}  // namespace strovex::test_support

// Defined in the test program, so the linker binds the program's fsync calls here rather than to the
// C library.
extern "C" int fsync(int fd) {
  using namespace strovex::test_support;
  if (const int error = FailWith.load(); error != 0) {
    ++RefusedCount;
    errno = error;
    return -1;
  }
  return LibraryFsync()(fd);
}
