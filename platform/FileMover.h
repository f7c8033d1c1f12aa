#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace strovex {

// Moves and copies files without ever overwriting a target. A move either leaves the file at its new
// name and nowhere else, or leaves it where it was: within one file system it is an atomic rename that
// refuses an existing target; across file systems the data is copied into a newly created target,
// made durable, and only then is the source removed; a copy that fails removes its partial target.
// Failures raise EFileError naming the files and the system's reason.
//
// The system calls sit behind protected virtual functions so that tests can make them fail.
class TFileMover {
 public:
  virtual ~TFileMover() = default;

  void Move(const std::string& from, const std::string& to);
  void Copy(const std::string& from, const std::string& to);

 protected:
  // Each returns 0 or an errno value.
  virtual int RenameNoReplace(const char* from, const char* to);
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // Writes some of the bytes: the count written, or -1 with errno set.
  virtual ssize_t Write(int fd, const char* data, size_t size);

 private:
  void CopyData(const std::string& from, const std::string& to, bool keepTimes);
};

// The same with the real system calls.
void MoveFileNoReplace(const std::string& from, const std::string& to);
void CopyFileNoReplace(const std::string& from, const std::string& to);

}  // namespace strovex
