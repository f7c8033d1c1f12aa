#pragma once
// Where the group reader takes a DXF file's bytes from: an open file or a text in memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/EventPacer.h"
#include "platform/FileDescriptor.h"

namespace strovex {

class TDxfSource {
 public:
  virtual ~TDxfSource() = default;
  // Copies up to size further bytes into buffer and returns how many; 0 at the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// A regular file, read from start to end. Before each read it lets the pacer hand control to the event
// loop: the reader takes a buffer at a time, so the drawing read from the last buffer is all the work
// done between two looks at the clock.
class TDxfFileSource : public TDxfSource {
 public:
  // Raises FileNotFoundError "File not found!" when the file cannot be opened or is no regular file
  // (a folder, a FIFO or a device never makes the reader wait). The pacer must outlive the source.
  TDxfFileSource(const std::string& fileName, TEventPacer& pacer);
  // Raises EDxfError when the system cannot read the file.
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  TFd FFile;
  TEventPacer& FPacer;
};

// Bytes held by the caller, which keeps them alive while they are read.
class TDxfTextSource : public TDxfSource {
 public:
  explicit TDxfTextSource(std::string_view text) : FText(text) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string_view FText;
};

}  // namespace strovex
