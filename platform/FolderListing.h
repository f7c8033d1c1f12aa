#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

// True when name matches a file-name pattern of "*" (any run of characters) and "?" (one character),
// letters compared without regard to case (ASCII), as file patterns match on Windows.
bool MatchesFilePattern(std::string_view pattern, std::string_view name);

// The names (without folder) of the regular files in folder that match pattern, sorted by their
// upper-cased names (names that differ only in case then by their bytes). A link counts as what it
// points to; folders, FIFOs, devices and sockets never count, and nothing listed is opened.
// A folder that cannot be read raises EFileError.
std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view pattern);

}  // namespace strovex
