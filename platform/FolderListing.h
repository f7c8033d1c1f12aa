#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

// True when name matches a file-name pattern of "*" (any run of characters) and "?" (one character),
// letters compared without regard to case (ASCII), as file patterns match on Windows.
bool MatchesFilePattern(std::string_view pattern, std::string_view name);

// The names (without folder) of the regular files in folder that match pattern, sorted by their
// upper-cased names (names that differ only in case then by their bytes). Symbolic links are never
// followed and never count, whatever they point to; nor do folders, FIFOs, devices and sockets; and
// nothing is opened. With links, the names of the matching symbolic links go there, in the same order.
// A folder that cannot be read raises EFileError.
std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view pattern,
                                         std::vector<std::string>* links = nullptr);

}  // namespace strovex
