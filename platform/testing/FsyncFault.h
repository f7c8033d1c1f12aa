#pragma once
// A flush to disk that fails, for the tests of what a failed flush leaves behind. A test program that
// links FsyncFault.cpp has its own fsync, which every fsync call of the program's code reaches before
// the C library's: it hands the call on to the C library's fsync unless a TFsyncFault is alive, and
// then refuses it with the chosen error.

#include <cerrno>

namespace strovex::test_support {

class TFsyncFault {
 public:
  explicit TFsyncFault(int error = EIO);
  ~TFsyncFault();
  TFsyncFault(const TFsyncFault&) = delete;
  TFsyncFault& operator=(const TFsyncFault&) = delete;

  // The fsync calls refused since this object was made.
  int Refused() const;
};

}  // namespace strovex::test_support
