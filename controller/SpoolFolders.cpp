/*
 * Handles spool folders and job files through POSIX calls. JoinPath, ExtractFileName and
 * RemoveFileExt are plain string work. MakeUniqueJobName probes names with lstat, and
 * MoveToUniqueName retries it whenever the mover finds its pick taken. ReadJobFileState and
 * LookIntoJobFile snapshot a file's device, inode, size and time, so a caller can compare two
 * looks.
 */
#include "controller/SpoolFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "foundation/ISimpleLog.h"
#include "jobs/JobCommandTable.h"
#include "platform/FileDescriptor.h"
#include "platform/FileError.h"
#include "platform/FileMover.h"
#include "platform/FolderListing.h"
#include "platform/LogEscape.h"

namespace strovex {

namespace {

bool DirectoryExists(const std::string& folder) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as an existing folder here.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Any entry at all, a dangling link included: such a name is taken.
bool EntryExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

void RequireFolder(const std::string& folder) {
  if (!DirectoryExists(folder)) throw ESpoolError("Directory " + EscapeForLog(folder) + " does not exist!");
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  // For example, "/spool/" with "a.kf" gives "/spool/a.kf". An empty folder does not end with "/",
  // so it gives "/a.kf".
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ExtractFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path without "/" comes back whole, and a path ending in "/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RemoveFileExt(const std::string& name) {
  // For example, "job.tar.kf" gives "job.tar", and ".kf" gives an empty base.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void EnsureDirectory(const std::string& folder, bool create, TISimpleLog& log) {
  if (DirectoryExists(folder)) return;
  if (!create) throw ESpoolError("Could not find the directory " + EscapeForLog(folder));
  // mkdir makes only the last level, and the process umask trims the 0777 mode.
  if (mkdir(folder.c_str(), 0777) != 0) throw ESpoolError("Cannot Create " + EscapeForLog(folder));
  log.LogFmt(" [*] The directory \"%s\" has been created!", EscapeForLog(folder));
}

std::string FindFirstJob(const std::string& folder, std::vector<std::string>* links) {
  RequireFolder(folder);
  const std::vector<std::string> names = ListFolderFiles(folder, JobFileMask, links);
  // The listing returns link names, and they are joined with folder here so the caller gets full
  // paths.
  if (links)
    for (std::string& link : *links) link = JoinPath(folder, link);
  // The first name the listing returns is taken. An empty listing gives an empty path, not an
  // error.
  return names.empty() ? std::string() : JoinPath(folder, names.front());
}

std::string MakeUniqueJobName(const std::string& folder, const std::string& fileName) {
  RequireFolder(folder);
  const std::string base = RemoveFileExt(fileName);
  std::string candidate = JoinPath(folder, base + ".kf");
  // The counter starts at 2. For example, "job.txt" with job.kf and job_2.kf already present gives
  // job_3.kf.
  for (int n = 2; EntryExists(candidate); ++n) candidate = JoinPath(folder, base + "_" + std::to_string(n) + ".kf");
  return candidate;
}

std::string MoveToUniqueName(TFileMover& mover, const std::string& path, const std::string& folder) {
  // A name found free can be taken by another process before the move; the move then refuses it and
  // the next free name is tried. A few rounds are plenty: each one loses only to a new arrival.
  constexpr int kAttempts = 16;
  for (int attempt = 1;; ++attempt) {
    const std::string target = MakeUniqueJobName(folder, ExtractFileName(path));
    try {
      mover.Move(path, target);
      return target;
    } catch (const EFileError& error) {
      // Only EEXIST leads to another round. Any other error, or the sixteenth EEXIST, reaches the
      // caller.
      if (error.Code() != EEXIST || attempt == kAttempts) throw;
    }
  }
}

namespace {

TJobFileState StateOf(const std::string& path, const struct stat& st) {
  TJobFileState state;
  state.path = path;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.size = st.st_size;
  // For example, 2 s and 5 ns give 2000000005.
  state.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return state;
}

}  // namespace

std::optional<TJobFileState> ReadJobFileState(const std::string& path) {
  struct stat st {};
  // lstat does not follow a link, so a link yields none instead of its target's state.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StateOf(path, st);
}

std::optional<TJobFileLook> LookIntoJobFile(const std::string& path) {
  const TFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  // A failed open, including O_NOFOLLOW refusing a link, leaves fd negative. Because fstat checks
  // the open descriptor, the state describes the file actually opened, even if the name is
  // replaced after the open.
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return TJobFileLook{StateOf(path, st), WritersOf(fd.Get())};
}

}  // namespace strovex
