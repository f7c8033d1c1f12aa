#pragma once
// The spool folders on disk: making sure a folder exists, finding the job file to take next, choosing a
// free name for a job file in a folder, and moving a job file under such a name.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileLease.h"

namespace strovex {

class TISimpleLog;
class TFileMover;

// An error of the spool handling, with the text the operator sees.
class ESpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// folder + "/" + name; a folder that ends with "/" already gets none added.
std::string JoinPath(const std::string& folder, const std::string& name);
// The part of path after its last "/".
std::string ExtractFileName(const std::string& path);
// name without its extension (the text from its last "." on, when that "." is in the name).
std::string RemoveFileExt(const std::string& name);

// Nothing when folder exists. Otherwise, without create: "Could not find the directory <folder>"; with
// create: makes the folder (one level; a missing parent fails with "Cannot Create <folder>") and logs it.
void EnsureDirectory(const std::string& folder, bool create, TISimpleLog& log);

// The path of the first job file of folder in name order, or empty. Only regular files that are not
// symbolic links count: links, folders, FIFOs and devices whose names match are passed over and never
// opened; with links, the paths of the matching links go there. A folder that does not exist raises
// "Directory <folder> does not exist!".
std::string FindFirstJob(const std::string& folder, std::vector<std::string>* links = nullptr);

// A path in folder for fileName that no entry takes yet: the base name with ".kf", then base_2.kf,
// base_3.kf, and so on. Raises "Directory <folder> does not exist!" for a missing folder.
std::string MakeUniqueJobName(const std::string& folder, const std::string& fileName);

// Moves path into folder under MakeUniqueJobName's name and returns the new path. The move never
// overwrites: when another process takes the chosen name first, the next free name is chosen.
// A failed move raises the mover's EFileError and leaves the file where it was.
std::string MoveToUniqueName(TFileMover& mover, const std::string& path, const std::string& folder);

// What a job file looked like at one look: a file still being written changes its size or time stamp.
struct TJobFileState {
  std::string path;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const TJobFileState&) const = default;
};

// The state of the regular file at path, or none when it is gone, a link or not a regular file.
std::optional<TJobFileState> ReadJobFileState(const std::string& path);

// A job file as its open descriptor shows it.
struct TJobFileLook {
  TJobFileState state;
  TWriters writers;
};

// Opens the job file at path for reading without following a link (O_NOFOLLOW; a FIFO does not block)
// and checks the open descriptor with fstat: none when it cannot be opened, is a link or is not a
// regular file. Tells whether another process has it open for writing.
std::optional<TJobFileLook> LookIntoJobFile(const std::string& path);

}  // namespace strovex
