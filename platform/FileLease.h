#pragma once
// Whether some process has a file open for writing, asked of the kernel through a read lease.

namespace strovex {

enum class TWriters {
  None,     // nobody has the file open for writing
  Present,  // some process has it open for writing
  Unknown,  // the kernel would not say: the file belongs to another user, or its file system has no leases
};

// Takes a read lease on fd (opened for reading only) and releases it at once. Linux refuses a read
// lease with EAGAIN exactly while the file is open for writing anywhere; any other refusal leaves the
// answer unknown. The lease's break signal is set to SIGURG, which is ignored unless handled, so that
// a writer opening the file in the instant the lease is held cannot end this process with SIGIO.
TWriters WritersOf(int fd);

}  // namespace strovex
