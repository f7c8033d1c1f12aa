#pragma once
// Whole-file reads and replacements that a crash can never leave half written: the new content goes to
// a temporary file beside the target, is flushed to disk, and is renamed over the target in one step.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/EventPacer.h"
#include "platform/FileError.h"
#include "platform/MemoryPages.h"

namespace strovex {

// The whole content of a file; nullopt when the file does not exist. Raises EFileError when it cannot
// be read or is larger than maxSize bytes.
std::optional<std::string> ReadWholeFile(const std::string& fileName, size_t maxSize);

// A file's content in a buffer that is not cleared before it is read into, for files too large to be
// written twice (a large one in huge pages, MemoryPages.h). Size is what arrived; Expected is the size the file had when it was opened, so a file
// that shrank while it was read has Size below Expected.
struct TFileContent {
  TPageBuffer Bytes;
  size_t Size = 0;
  size_t Expected = 0;
};

// The same as ReadWholeFile, into a TFileContent.
std::optional<TFileContent> ReadFileContent(const std::string& fileName, size_t maxSize);
// The same, read a piece at a time with pacer looking at the clock after each piece (a large file is
// read while the program's windows go on answering); the buffer takes its pages as they are read.
std::optional<TFileContent> ReadFileContent(const std::string& fileName, size_t maxSize, TEventPacer& pacer);

// Replaces the file with bytes through tempName (same folder; created or truncated). The file keeps its
// permission bits. beforeReplace runs after the temporary file is complete and flushed, right before the
// rename. Any failure removes the temporary file, leaves the old file as it was and raises EFileError.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes, const std::string& tempName,
                         const std::function<void(const std::string&)>& beforeReplace = {});

// The same replacement for content written piece by piece: the pieces go to tempName as they come,
// and Commit flushes it and renames it over the file. A writer destroyed without Commit (a failure
// on the way) removes the temporary file and leaves the old file as it was.
class TAtomicFileWriter {
 public:
  TAtomicFileWriter(const std::string& fileName, const std::string& tempName);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Flushes the temporary file, runs beforeReplace on it and renames it over the file. A failure
  // removes the temporary file.
  void Commit(const std::function<void(const std::string&)>& beforeReplace = {});

 private:
  // Closes and removes the temporary file unless it has become the file.
  void GiveUp();

  std::string FFileName;
  std::string FTempName;
  int FFd = -1;
  bool FDone = false;  // renamed over the file, or given up
};

// Creates the folder and every missing folder above it; raises EFileError when it cannot.
void CreateFolders(const std::string& folder);

// An exclusive flock on a lock file (created when missing), held for the object's life, so that the
// read-modify-write of a file shared by several programs is done by one program at a time. The lock
// lies on a file of its own because the shared file is replaced by each write. Raises EFileError when
// the lock file cannot be opened or locked.
class TFileLock {
 public:
  explicit TFileLock(const std::string& lockName);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int FFd = -1;
};

}  // namespace strovex
