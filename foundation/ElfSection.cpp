#include "foundation/ElfSection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/LittleEndian.h"

namespace strovex {

namespace {

constexpr uint32_t kSectionNoBits = 8;  // SHT_NOBITS: occupies no file space

// An open file read by absolute offsets; every read must lie wholly inside the file.
class TFileReader {
 public:
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is no regular file and reads as empty.
  explicit TFileReader(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<uint64_t>(st.st_size);
  }
  ~TFileReader() {
    if (fd >= 0) ::close(fd);
  }
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  bool Read(uint64_t offset, void* dest, uint64_t count) const {
    if (offset > size || count > size - offset) return false;
    auto* out = static_cast<char*>(dest);
    while (count > 0) {
      ssize_t n = ::pread(fd, out, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out += n;
      offset += static_cast<uint64_t>(n);
      count -= static_cast<uint64_t>(n);
    }
    return true;
  }

 private:
  int fd;
  uint64_t size = 0;  // 0 also for anything that is not a readable regular file
};

// Where the fields of the file header and of a section header lie in either class.
struct TLayout {
  uint64_t shoff, shoffSize, shentsize, shnum, shstrndx;
  uint64_t headerSize;  // the least section-header size that holds the fields below
  uint64_t name, type, offset, size, wordSize;
};
constexpr TLayout kElf32{0x20, 4, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 4};
constexpr TLayout kElf64{0x28, 8, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 8};

}  // namespace

std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName, size_t maxSize) {
  TFileReader file(path);
  unsigned char ident[64] = {};
  if (!file.Read(0, ident, 52)) return std::nullopt;  // 52: the 32-bit file header, the smaller one
  if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return std::nullopt;
  if (ident[5] != 1) return std::nullopt;  // little-endian only
  const TLayout* layout = ident[4] == 1 ? &kElf32 : ident[4] == 2 ? &kElf64 : nullptr;
  if (!layout) return std::nullopt;
  if (layout == &kElf64 && !file.Read(0, ident, 64)) return std::nullopt;

  const uint64_t shoff = ReadLittleEndian(ident + layout->shoff, layout->shoffSize);
  const uint64_t shentsize = ReadLittleEndian(ident + layout->shentsize, 2);
  const uint64_t shnum = ReadLittleEndian(ident + layout->shnum, 2);
  const uint64_t shstrndx = ReadLittleEndian(ident + layout->shstrndx, 2);
  if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < layout->headerSize) return std::nullopt;
  if (shoff > UINT64_MAX - shnum * shentsize) return std::nullopt;

  struct TSection {
    uint64_t name, type, offset, size;
  };
  auto readSection = [&](uint64_t index, TSection& s) {
    unsigned char header[64];
    if (!file.Read(shoff + index * shentsize, header, layout->headerSize)) return false;
    const uint64_t word = layout->wordSize;
    s = {ReadLittleEndian(header + layout->name, 4), ReadLittleEndian(header + layout->type, 4),
         ReadLittleEndian(header + layout->offset, word), ReadLittleEndian(header + layout->size, word)};
    return true;
  };

  TSection names{};
  if (!readSection(shstrndx, names) || names.type == kSectionNoBits) return std::nullopt;
  if (names.offset > UINT64_MAX - names.size) return std::nullopt;
  std::string wanted(sectionName);
  wanted += '\0';
  std::string candidate(wanted.size(), '\0');
  for (uint64_t i = 0; i < shnum; ++i) {
    TSection s{};
    if (!readSection(i, s)) return std::nullopt;
    if (s.name >= names.size || wanted.size() > names.size - s.name) continue;
    if (!file.Read(names.offset + s.name, candidate.data(), candidate.size()) || candidate != wanted) continue;
    if (s.type == kSectionNoBits || s.size > maxSize) return std::nullopt;
    std::string bytes(static_cast<size_t>(s.size), '\0');
    if (!file.Read(s.offset, bytes.data(), s.size)) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace strovex
