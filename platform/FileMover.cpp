#include "platform/FileMover.h"

#include "platform/FileDescriptor.h"
#include "platform/FileError.h"
#include "platform/LogEscape.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace strovex {

namespace {

[[noreturn]] void Fail(const char* verb, const std::string& from, const std::string& to, int code) {
  throw EFileError(std::string("Cannot ") + verb + " the file \"" + EscapeForLog(from) + "\" to \"" +
                       EscapeForLog(to) + "\": " + std::strerror(code),
                   code);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int SyncFolder(const std::string& folder) {
  TFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return errno;
  return fsync(dir.Get()) == 0 ? 0 : errno;
}

}  // namespace

int TFileMover::RenameNoReplace(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int TFileMover::Link(const char* from, const char* to) { return link(from, to) == 0 ? 0 : errno; }

int TFileMover::Unlink(const char* path) { return unlink(path) == 0 ? 0 : errno; }

ssize_t TFileMover::Write(int fd, const char* data, size_t size) { return write(fd, data, size); }

void TFileMover::Move(const std::string& from, const std::string& to) {
  int error = RenameNoReplace(from.c_str(), to.c_str());
  if (error == 0) return;
  if (error == EINVAL || error == ENOSYS) {
    // The file system has no no-replace rename: a hard link is just as atomic about the target.
    error = Link(from.c_str(), to.c_str());
    if (error == 0) {
      error = Unlink(from.c_str());
      if (error == 0) return;
      Unlink(to.c_str());
      Fail("move", from, to, error);
    }
    // No hard links here (EPERM, EOPNOTSUPP) or another file system: copy below.
    if (error != EXDEV && error != EPERM && error != EOPNOTSUPP) Fail("move", from, to, error);
  } else if (error != EXDEV) {
    Fail("move", from, to, error);
  }
  CopyData(from, to, true);
  error = Unlink(from.c_str());
  if (error != 0) {
    Unlink(to.c_str());
    Fail("move", from, to, error);
  }
}

void TFileMover::Copy(const std::string& from, const std::string& to) { CopyData(from, to, false); }

void TFileMover::CopyData(const std::string& from, const std::string& to, bool keepTimes) {
  const char* verb = keepTimes ? "move" : "copy";
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as not a regular file.
  // A move takes the entry itself, as a rename does: a link is refused, never copied as what it points to.
  TFd source(open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (keepTimes ? O_NOFOLLOW : 0)));
  if (source.Get() < 0) Fail(verb, from, to, errno);
  struct stat st {};
  if (fstat(source.Get(), &st) != 0) Fail(verb, from, to, errno);
  if (!S_ISREG(st.st_mode)) Fail(verb, from, to, EINVAL);

  TFd target(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777));
  if (target.Get() < 0) Fail(verb, from, to, errno);
  // From here on a failure removes what was created, so the target is whole or absent.
  auto failAndRemove = [&](int error) {
    Unlink(to.c_str());
    Fail(verb, from, to, error);
  };
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(source.Get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      failAndRemove(errno);
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = Write(target.Get(), buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        failAndRemove(errno);
      }
      done += put;
    }
  }
  if (keepTimes) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(target.Get(), times);
  }
  if (fsync(target.Get()) != 0) failAndRemove(errno);
  if (const int error = target.Close(); error != 0) failAndRemove(error);
  if (const int error = SyncFolder(FolderOf(to)); error != 0) failAndRemove(error);
}

void MoveFileNoReplace(const std::string& from, const std::string& to) { TFileMover().Move(from, to); }

void CopyFileNoReplace(const std::string& from, const std::string& to) { TFileMover().Copy(from, to); }

}  // namespace strovex
