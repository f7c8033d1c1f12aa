#pragma once
// Reads one named section out of an ELF file (32- or 64-bit, little-endian). The file is outside input:
// every offset and size is checked against the file, and a section larger than maxSize is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strovex {

// The section's bytes; none when the file cannot be read, is no such ELF file, has no section of that name,
// or the section holds no file data or is larger than maxSize.
std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName, size_t maxSize);

}  // namespace strovex
