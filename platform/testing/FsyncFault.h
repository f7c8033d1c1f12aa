#pragma once
// A flush to disk that fails, for the tests of what a failed flush leaves behind. A test program that
// links FsyncFault.cpp has its own fsync, which every fsync call of the program's code reaches before
// the C library's: it hands the call on to the C library's fsync unless a TFsyncFault is alive, and
// then refuses it with the error of the innermost one alive.
//
// Faults nest: one made while another is alive refuses with its own error until it ends, and then the
// outer one's error holds again. They must end in the reverse order of their making; ending one while
// a later one is alive stops the program with a message.

#include <cerrno>

namespace strovex::test_support {

class TFsyncFault {
 public:
  explicit TFsyncFault(int error = EIO);
  ~TFsyncFault();
  TFsyncFault(const TFsyncFault&) = delete;
  TFsyncFault& operator=(const TFsyncFault&) = delete;

  // The fsync calls refused since this object was made, by it or by faults nested in it.
  int Refused() const;

 private:
  int FError;
  int FRefusedBefore;         // the refusals counted when this object was made
  TFsyncFault* FOuter;        // the fault alive when this one was made
};

}  // namespace strovex::test_support
