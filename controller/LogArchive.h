#pragma once
// Daily log archives: earlier days' plain log files are packed, one archive per day, into ".pak" files
// beside them. An archive is one zlib stream (level 9) whose content is a 20-byte header followed by the
// plain file's bytes unchanged:
//   offset 0, 4 bytes: plain size, signed 32-bit little-endian
//   offset 4, 8 bytes: packing time, local date and time as a little-endian IEEE double,
//                      days since 30 December 1899 with the time as the fraction
//   offset 12, 8 bytes: reserved, written as zeros, ignored on reading

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

class EArchiveLog : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::size_t ArchiveHeaderSize = 20;
constexpr std::string_view ArchiveExt = ".pak";

// The header at the start of an archive's content.
struct TArchiveHeader {
  int32_t plainSize = 0;
  double packTime = 0.0;
};

// The local time now as days since 30 December 1899, the time of day as the fraction.
double LocalNowAsDateTime();
// A file-system time stamp as local days since 30 December 1899.
double LocalDateTimeOf(std::filesystem::file_time_type time);

// Packs all of `source` (exactly `plainSize` bytes) into `dest` as one archive stamped `packTime`.
void PackStream(std::istream& source, std::ostream& dest, int32_t plainSize, double packTime);
// Unpacks one archive from `source`, writing the plain bytes to `dest` as they come out of the
// decompressor; a damaged or truncated archive raises EArchiveLog. Returns the header.
TArchiveHeader UnpackStream(std::istream& source, std::ostream& dest);
// The plain bytes held by an archive that is wholly in memory.
std::string UnpackBuffer(std::string_view archive);

// The archive path for a plain log path: the extension replaced by ".pak".
std::filesystem::path ArchivePathFor(const std::filesystem::path& plainPath);

// Packs one plain file into its archive. The archive is written under a temporary name, flushed to
// disk and renamed into place before the plain file is deleted, so that no moment exists in which the
// day's text is in neither file. Only a regular file is packed.
void PackFile(const std::filesystem::path& plainPath, double packTime);

// The text of the plain file that an archive holds, and the whole text of a plain file.
std::string ReadPackedFile(const std::filesystem::path& path);
std::string ReadPlainFile(const std::filesystem::path& path);

// Regular files in `dir` (links counted as what they point to) whose names start with `prefix`, end with
// `ext` (both compared without regard to case) and are `nameLength` characters long; sorted by
// upper-cased name.
std::vector<std::string> ListLogFiles(const std::filesystem::path& dir, std::string_view prefix,
                                      std::string_view ext, std::size_t nameLength);

struct TLogFolderLists {
  std::vector<std::string> packed;  // archive names, without folder
  std::vector<std::string> plain;   // plain daily file names, without folder
};

// Packs every plain daily file of `dir` (its extension exactly `ext`) last written on a day at or before
// (now - keepDays) and lists the archives and plain files afterwards. Any failure while packing raises "Error in PackOldFile".
TLogFolderLists PackOldFiles(const std::filesystem::path& dir, std::string_view prefix, std::string_view ext,
                             std::size_t nameLength, int32_t keepDays, double now);

}  // namespace strovex
