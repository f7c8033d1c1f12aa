#include "platform/FolderListing.h"

#include "platform/AsciiText.h"
#include "platform/FileError.h"
#include "platform/LogEscape.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace strovex {

bool MatchesFilePattern(std::string_view pattern, std::string_view name) {
  // Greedy match with one back-track point: on a mismatch the last "*" takes one more character.
  // This is linear in practice and never exponential.
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

// Sorted by the upper-cased name, then by the name's bytes.
std::vector<std::string> SortedNames(std::vector<std::pair<std::string, std::string>>& found) {
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [key, name] : found) names.push_back(std::move(name));
  return names;
}

}  // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view pattern,
                                         std::vector<std::string>* links) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    const int code = errno;
    throw EFileError("Cannot read the folder \"" + EscapeForLog(folder) + "\": " + std::strerror(code), code);
  }
  std::vector<std::pair<std::string, std::string>> files, foundLinks;  // upper-cased name, name
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) {
      // A failed read must not pass for the end of a shorter folder.
      if (const int code = errno) {
        closedir(dir);
        throw EFileError("Cannot read the folder \"" + EscapeForLog(folder) + "\": " + std::strerror(code), code);
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesFilePattern(pattern, name)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode))
      files.emplace_back(UpperCaseText(name), std::string(name));
    else if (S_ISLNK(st.st_mode) && links)
      foundLinks.emplace_back(UpperCaseText(name), std::string(name));
  }
  closedir(dir);
  if (links) *links = SortedNames(foundLinks);
  return SortedNames(files);
}

}  // namespace strovex
