/*
 * Reads whole files and replaces them through a temporary file and one rename. A read opens the
 * file, refuses anything but a regular file within the size limit, and reads until the opened size
 * or an earlier end; the paced variant reads in 4 MiB pieces with the pacer between them.
 * TAtomicFileWriter owns the temporary file's descriptor until Commit or GiveUp, and FDone tells
 * the destructor whether the temporary file may still be removed. TFileLock holds an flock for its
 * life.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/MemoryPages.h"

namespace strovex {

namespace {

[[noreturn]] void Raise(const std::string& what, const std::string& fileName, int error) {
  throw EFileError(what + " \"" + fileName + "\": " + std::strerror(error), error);
}

std::string FolderOf(const std::string& fileName) {
  std::string folder = std::filesystem::path(fileName).parent_path().string();
  // A bare file name has an empty parent, which becomes ".".
  return folder.empty() ? "." : folder;
}

// The file opened for reading with its size; nullopt when it does not exist.
std::optional<std::pair<TFd, size_t>> OpenForReading(const std::string& fileName, size_t maxSize) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as not a regular file.
  TFd fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    // A missing file, or a path through something that is not a folder, is reported as absent
    // rather than raised.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Raise("Cannot open", fileName, errno);
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Raise("Cannot read", fileName, errno);
  if (!S_ISREG(st.st_mode)) Raise("Cannot read", fileName, EINVAL);
  // A file that grows after this check is read only up to this size.
  if (static_cast<uint64_t>(st.st_size) > maxSize) Raise("Cannot read", fileName, EFBIG);
  return std::pair<TFd, size_t>(std::move(fd), static_cast<size_t>(st.st_size));
}

// Reads up to size bytes; fewer when the file ends first (it shrank while being read).
size_t ReadUpTo(const TFd& fd, const std::string& fileName, char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd.Get(), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("Cannot read", fileName, errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& fileName, size_t maxSize) {
  auto file = OpenForReading(fileName, maxSize);
  if (!file) return std::nullopt;
  std::string text;
  text.resize(file->second);
  text.resize(ReadUpTo(file->first, fileName, text.data(), text.size()));  // shrunk while reading: keep what is there
  return text;
}

std::optional<TFileContent> ReadFileContent(const std::string& fileName, size_t maxSize) {
  auto file = OpenForReading(fileName, maxSize);
  if (!file) return std::nullopt;
  TFileContent content;
  content.Expected = file->second;
  content.Bytes = AllocatePageBuffer(content.Expected);
  content.Size = ReadUpTo(file->first, fileName, content.Bytes.get(), content.Expected);
  return content;
}

std::optional<TFileContent> ReadFileContent(const std::string& fileName, size_t maxSize, TEventPacer& pacer) {
  // A piece reads in a few milliseconds from the page cache, and in well under the pacer's interval
  // from a disk.
  constexpr size_t PieceBytes = size_t{4} << 20;
  auto file = OpenForReading(fileName, maxSize);
  if (!file) return std::nullopt;
  TFileContent content;
  content.Expected = file->second;
  content.Bytes = AllocatePageBuffer(content.Expected, TPageRequest::AsWritten);
  while (content.Size < content.Expected) {
    const size_t piece = std::min(PieceBytes, content.Expected - content.Size);
    const size_t read = ReadUpTo(file->first, fileName, content.Bytes.get() + content.Size, piece);
    content.Size += read;
    // A short piece means the file ended early, so no further piece is read and Size stays below
    // Expected.
    if (read < piece) break;
    // The pacer looks at the clock only after a full piece.
    pacer.Look();
  }
  return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes, const std::string& tempName,
                         const std::function<void(const std::string&)>& beforeReplace) {
  TAtomicFileWriter file(fileName, tempName);
  file.Write(bytes);
  file.Commit(beforeReplace);
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& fileName, const std::string& tempName)
    : FFileName(fileName), FTempName(tempName) {
  FFd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (FFd < 0) Raise("Cannot create", tempName, errno);
  struct stat old {};
  // When the target exists, its permission bits go to the temporary file; a new target keeps 0644
  // as reduced by the umask.
  if (::stat(fileName.c_str(), &old) == 0 && ::fchmod(FFd, old.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(FFd);
    ::unlink(tempName.c_str());
    // The destructor does not run for a throwing constructor, so the descriptor and the temporary
    // file are released here.
    Raise("Cannot write", tempName, error);
  }
}

TAtomicFileWriter::~TAtomicFileWriter() { GiveUp(); }

void TAtomicFileWriter::GiveUp() {
  if (FFd >= 0) ::close(std::exchange(FFd, -1));
  // Once the temporary file is renamed or given up, its name may belong to another writer and is
  // left alone.
  if (!FDone) ::unlink(FTempName.c_str());
  FDone = true;
}

void TAtomicFileWriter::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("Cannot write", FTempName, errno);
    done += static_cast<size_t>(n);
  }
}

void TAtomicFileWriter::Commit(const std::function<void(const std::string&)>& beforeReplace) {
  try {
    // Flushing before the rename means the target name never points at content not yet on disk.
    if (::fsync(FFd) != 0) Raise("Cannot write", FTempName, errno);
    // FFd is cleared first so that GiveUp does not close it again; the late write errors of some
    // file systems show here.
    if (::close(std::exchange(FFd, -1)) != 0) Raise("Cannot write", FTempName, errno);
    if (beforeReplace) beforeReplace(FTempName);
    if (::rename(FTempName.c_str(), FFileName.c_str()) != 0) Raise("Cannot replace", FFileName, errno);
  } catch (...) {
    // Whether the flush, the callback or the rename failed, the temporary file is removed and the
    // old file stays.
    GiveUp();
    throw;
  }
  FDone = true;
  // The rename itself reaches the disk with the folder.
  TFd folder(::open(FolderOf(FFileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failed folder open or sync is not raised, because the file is already replaced.
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

TFileLock::TFileLock(const std::string& lockName) {
  FFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (FFd < 0) Raise("Cannot lock", lockName, errno);
  // Blocks until every other holder has released the lock; an interrupted wait is retried.
  while (::flock(FFd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(FFd);
    Raise("Cannot lock", lockName, error);
  }
}

// Closing the descriptor releases the flock taken in the constructor.
TFileLock::~TFileLock() { ::close(FFd); }

void CreateFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw EFileError("Cannot create the folder \"" + folder + "\": " + ec.message(), ec.value());
}

}  // namespace strovex
