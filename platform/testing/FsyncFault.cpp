#include "platform/testing/FsyncFault.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace strovex::test_support {
namespace {

std::atomic<int> FailWith{0};  // 0: fsync works
std::atomic<int> RefusedCount{0};  // every refusal since the program started
TFsyncFault* Innermost = nullptr;  // made and ended on the test's thread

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

TFsyncFault::TFsyncFault(int error) : FError(error), FRefusedBefore(RefusedCount), FOuter(Innermost) {
  Innermost = this;
  FailWith = error;
}

TFsyncFault::~TFsyncFault() {
  if (Innermost != this) {
    std::fputs("FsyncFault: a TFsyncFault ended while one made after it was still alive\n", stderr);
    std::abort();
  }
  Innermost = FOuter;
  FailWith = FOuter ? FOuter->FError : 0;
}

int TFsyncFault::Refused() const { return RefusedCount - FRefusedBefore; }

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
