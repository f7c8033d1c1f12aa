/*
 * Packs plain log files into zlib archives that start with a 20-byte header, and unpacks them
 * again from streams, memory buffers or files. Every source and sink is wrapped as a ReadFn or
 * WriteFn, so PackCore and UnpackCore work the same way whether the data comes from a descriptor,
 * a stream or a buffer. PackCore sends the header and then the text through TDeflater. UnpackCore
 * peels the header off the inflated output and passes on at most plainSize bytes of text. PackFile
 * writes the archive under a temporary name, renames it into place and only then deletes the plain
 * file, and PackOldFiles runs it for each aged daily file before listing the folder again.
 */
#include "controller/LogArchive.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderListing.h"
#include "platform/LittleEndian.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace strovex {
namespace {

using ReadFn = std::function<std::size_t(char*, std::size_t)>;  // 0 at the end of the input
using WriteFn = std::function<void(const char*, std::size_t)>;

// Size of each read buffer and of the deflater's output block, so one read or one deflate call
// moves at most 64 KiB.
constexpr std::size_t ChunkSize = 64 * 1024;
constexpr double UnixEpochAsDateTime = 25569.0;  // 1 January 1970 in days since 30 December 1899

std::string SystemMessage(int error) { return std::generic_category().message(error); }

// Opens a regular file for reading; symbolic links, folders, devices and pipes are refused.
TFd OpenRegularForReading(const std::filesystem::path& path) {
  // O_NOFOLLOW makes open fail on a final symbolic link, and O_NONBLOCK keeps the open of a FIFO
  // from blocking while it waits for a writer; the fstat check below then refuses the FIFO.
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0) throw EArchiveLog("Cannot open file \"" + path.string() + "\". " + SystemMessage(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0)
    throw EArchiveLog("Cannot open file \"" + path.string() + "\". " + SystemMessage(errno));
  // The check runs on the descriptor already opened, so the file tested is the same file that is
  // later read.
  if (!S_ISREG(st.st_mode)) throw EArchiveLog("Cannot open file \"" + path.string() + "\". Not a regular file");
  return fd;
}

// The returned reader does not own fd, so the caller's TFd must outlive it. A read interrupted by
// a signal is retried, and 0 means end of file.
ReadFn FdReader(int fd, const std::filesystem::path& path) {
  return [fd, path](char* buffer, std::size_t size) -> std::size_t {
    for (;;) {
      ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw EArchiveLog("Cannot read file \"" + path.string() + "\". " + SystemMessage(errno));
    }
  };
}

// A short write advances data and writes the remainder, so on return every byte has been written
// or an exception has been thrown.
WriteFn FdWriter(int fd, const std::filesystem::path& path) {
  return [fd, path](const char* data, std::size_t size) {
    while (size > 0) {
      ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EArchiveLog("Cannot write file \"" + path.string() + "\". " + SystemMessage(errno));
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  };
}

// The stream is captured by reference and must outlive the reader. At end of input only the
// failbit is set, so a short count and then 0 are returned; only bad() counts as an error.
ReadFn StreamReader(std::istream& in) {
  return [&in](char* buffer, std::size_t size) -> std::size_t {
    in.read(buffer, static_cast<std::streamsize>(size));
    if (in.bad()) throw EArchiveLog("Stream read error");
    return static_cast<std::size_t>(in.gcount());
  };
}

WriteFn StreamWriter(std::ostream& out) {
  return [&out](const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw EArchiveLog("Stream write error");
  };
}

// The reserved bytes 12 to 19 stay zero from the value-initialisation. The double's bit pattern is
// copied as an integer, and plainSize 1000 gives the bytes E8 03 00 00 at the start.
std::array<unsigned char, ArchiveHeaderSize> EncodeHeader(int32_t plainSize, double packTime) {
  std::array<unsigned char, ArchiveHeaderSize> header{};
  WriteLittleEndian(header.data(), static_cast<uint32_t>(plainSize), 4);
  uint64_t time = 0;
  std::memcpy(&time, &packTime, sizeof time);
  WriteLittleEndian(header.data() + 4, time, 8);
  return header;
}

TArchiveHeader DecodeHeader(const std::array<unsigned char, ArchiveHeaderSize>& bytes) {
  // The size is read unsigned and then cast, so a stored value above INT32_MAX comes back
  // negative, and UnpackCore rejects it.
  const uint32_t size = static_cast<uint32_t>(ReadLittleEndian(bytes.data(), 4));
  const uint64_t time = ReadLittleEndian(bytes.data() + 4, 8);
  TArchiveHeader header;
  header.plainSize = static_cast<int32_t>(size);
  std::memcpy(&header.packTime, &time, sizeof time);
  return header;
}

// Owns a deflate stream at the best compression level and hands each block of compressed output to
// FWrite as soon as deflate produces it. Copying is deleted because the z_stream's state is freed
// once, in the destructor.
class TDeflater {
 public:
  explicit TDeflater(WriteFn write) : FWrite(std::move(write)) {
    if (deflateInit(&FStream, Z_BEST_COMPRESSION) != Z_OK) throw EArchiveLog("Compression error");
  }
  ~TDeflater() { deflateEnd(&FStream); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  void Write(const unsigned char* data, std::size_t size) { Run(data, size, Z_NO_FLUSH); }
  void Finish() { Run(nullptr, 0, Z_FINISH); }

 private:
  // A full output block (avail_out 0) means deflate may still hold output, so it is called again.
  // With Z_FINISH the loop goes on until Z_STREAM_END. A call that produces nothing still calls
  // FWrite with size 0.
  void Run(const unsigned char* data, std::size_t size, int flush) {
    FStream.next_in = const_cast<unsigned char*>(data);
    FStream.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    do {
      FStream.next_out = FOut.data();
      FStream.avail_out = static_cast<uInt>(FOut.size());
      rc = deflate(&FStream, flush);
      if (rc == Z_STREAM_ERROR) throw EArchiveLog("Compression error");
      FWrite(reinterpret_cast<const char*>(FOut.data()), FOut.size() - FStream.avail_out);
    } while (FStream.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

  WriteFn FWrite;
  z_stream FStream{};
  std::array<unsigned char, ChunkSize> FOut{};
};

// The header goes through the deflater ahead of the text, so both are compressed as one stream. If
// the source ends before plainSize bytes, "Stream read error" is raised. For example, plainSize
// 100000 is read as 65536 bytes and then 34464.
void PackCore(const ReadFn& read, const WriteFn& write, int32_t plainSize, double packTime) {
  if (plainSize < 0) throw EArchiveLog("File too large to pack");
  TDeflater deflater(write);
  auto header = EncodeHeader(plainSize, packTime);
  deflater.Write(header.data(), header.size());
  std::vector<char> buffer(ChunkSize);
  std::size_t left = static_cast<std::size_t>(plainSize);
  while (left > 0) {
    std::size_t n = read(buffer.data(), std::min(left, buffer.size()));
    if (n == 0) throw EArchiveLog("Stream read error");
    deflater.Write(reinterpret_cast<const unsigned char*>(buffer.data()), n);
    left -= n;
  }
  // The source must end exactly here: bytes beyond the size in the header would be lost.
  char extra = 0;
  if (read(&extra, 1) != 0) throw EArchiveLog("The file changed while it was packed");
  deflater.Finish();
}

class TInflater {
 public:
  TInflater() {
    if (inflateInit(&FStream) != Z_OK) throw EArchiveLog("Decompression error");
  }
  ~TInflater() { inflateEnd(&FStream); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream& Stream() { return FStream; }

 private:
  z_stream FStream{};
};

// Decompresses chunk by chunk and hands the output on as it comes: the plain size in the header is
// never trusted for an allocation. The stream must end with its check value, so a damaged or cut-off
// archive is reported rather than shown in part.
TArchiveHeader UnpackCore(const ReadFn& read, const WriteFn& write) {
  // TInflater frees the zlib state on every exit, including the throws below.
  TInflater inflater;
  z_stream& zs = inflater.Stream();
  std::vector<unsigned char> in(ChunkSize);
  std::vector<unsigned char> out(ChunkSize);
  std::array<unsigned char, ArchiveHeaderSize> headerBytes{};
  std::size_t headerHave = 0;
  TArchiveHeader header;
  uint64_t plainLeft = 0;
  bool ended = false;
  while (!ended) {
    // New input is read only after the previous chunk is used up. A read of 0 before Z_STREAM_END
    // means the archive is cut off.
    if (zs.avail_in == 0) {
      std::size_t n = read(reinterpret_cast<char*>(in.data()), in.size());
      if (n == 0) throw EArchiveLog("Stream read error");
      zs.next_in = in.data();
      zs.avail_in = static_cast<uInt>(n);
    }
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible in this call, so the loop reads more
    // input instead of failing.
    if (rc == Z_STREAM_END) {
      ended = true;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      throw EArchiveLog(std::string("The archive is damaged: ") + (zs.msg ? zs.msg : "decompression error"));
    }
    const unsigned char* produced = out.data();
    std::size_t count = out.size() - zs.avail_out;
    // The 20 header bytes may arrive over several inflate calls. For example, if 8 bytes arrive
    // and then 100, the header takes 8 and then 12, and the remaining 88 bytes go on as text.
    if (headerHave < ArchiveHeaderSize) {
      std::size_t take = std::min(count, ArchiveHeaderSize - headerHave);
      std::memcpy(headerBytes.data() + headerHave, produced, take);
      headerHave += take;
      produced += take;
      count -= take;
      if (headerHave == ArchiveHeaderSize) {
        header = DecodeHeader(headerBytes);
        if (header.plainSize < 0) throw EArchiveLog("The archive is damaged: invalid size");
        plainLeft = static_cast<uint64_t>(header.plainSize);
      }
    }
    // Until the header is complete plainLeft is 0, so nothing is written. Output beyond plainSize
    // is dropped.
    std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(count, plainLeft));
    if (take > 0) write(reinterpret_cast<const char*>(produced), take);
    plainLeft -= take;
  }
  // If the stream ended before the header was complete or before plainSize bytes, this is treated
  // like truncated input.
  if (headerHave < ArchiveHeaderSize || plainLeft > 0) throw EArchiveLog("Stream read error");
  return header;
}

// Flushes the folder entry so that PackFile's rename survives a crash. If the open fails, errno
// from the open is reported.
void SyncFolder(const std::filesystem::path& dir) {
  TFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
    throw EArchiveLog("Cannot flush folder \"" + dir.string() + "\". " + SystemMessage(errno));
}

}  // namespace

double LocalNowAsDateTime() {
  // The current time is converted to the file clock so that it goes through the same conversion as
  // file time stamps.
  return LocalDateTimeOf(std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::now()));
}

// Whole seconds select the local offset (tm_gmtoff) in force at that moment, the offset is added
// to the exact seconds, and the sum becomes days. For example, 86400 s after the Unix epoch at
// offset 0 gives 1 + 25569 = 25570.0.
double LocalDateTimeOf(std::filesystem::file_time_type time) {
  auto sys = std::filesystem::file_time_type::clock::to_sys(time);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sys.time_since_epoch()).count();
  // floor, not truncation, so times before 1970 pick the earlier second.
  std::time_t seconds = static_cast<std::time_t>(std::floor(static_cast<double>(micros) / 1e6));
  std::tm local{};
  localtime_r(&seconds, &local);
  double localSeconds = static_cast<double>(micros) / 1e6 + static_cast<double>(local.tm_gmtoff);
  return localSeconds / 86400.0 + UnixEpochAsDateTime;
}

void PackStream(std::istream& source, std::ostream& dest, int32_t plainSize, double packTime) {
  PackCore(StreamReader(source), StreamWriter(dest), plainSize, packTime);
}

TArchiveHeader UnpackStream(std::istream& source, std::ostream& dest) {
  return UnpackCore(StreamReader(source), StreamWriter(dest));
}

std::string UnpackBuffer(std::string_view archive) {
  std::size_t offset = 0;
  // Hands out the view piece by piece and returns 0 at its end, so a cut-off buffer raises "Stream
  // read error". The header is discarded and only the text is returned.
  ReadFn read = [&](char* buffer, std::size_t size) {
    std::size_t n = std::min(size, archive.size() - offset);
    std::memcpy(buffer, archive.data() + offset, n);
    offset += n;
    return n;
  };
  std::string plain;
  UnpackCore(read, [&plain](const char* data, std::size_t size) { plain.append(data, size); });
  return plain;
}

// For example, "a/x.log" becomes "a/x.pak", and a name without an extension gains ".pak".
std::filesystem::path ArchivePathFor(const std::filesystem::path& plainPath) {
  std::filesystem::path archive = plainPath;
  archive.replace_extension(ArchiveExt);
  return archive;
}

void PackFile(const std::filesystem::path& plainPath, double packTime) {
  const std::filesystem::path archivePath = ArchivePathFor(plainPath);
  const std::filesystem::path tempPath = archivePath.string() + ".tmp";
  TFd plain = OpenRegularForReading(plainPath);
  struct stat st {};
  if (::fstat(plain.Get(), &st) != 0)
    throw EArchiveLog("Cannot read file \"" + plainPath.string() + "\". " + SystemMessage(errno));
  // The header stores the size as a signed 32-bit value, so anything larger is refused before any
  // file is created.
  if (st.st_size > INT32_MAX) throw EArchiveLog("File \"" + plainPath.string() + "\" is too large to pack");
  {
    // O_TRUNC clears a temporary file left by an earlier failed run.
    TFd archive(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (archive.Get() < 0)
      throw EArchiveLog("Cannot create file \"" + tempPath.string() + "\". " + SystemMessage(errno));
    // On any failure the temporary file is removed, and the plain file is left untouched.
    try {
      PackCore(FdReader(plain.Get(), plainPath), FdWriter(archive.Get(), tempPath),
               static_cast<int32_t>(st.st_size), packTime);
      if (::fsync(archive.Get()) != 0)
        throw EArchiveLog("Cannot write file \"" + tempPath.string() + "\". " + SystemMessage(errno));
      // Close is checked because it can report a write failure that surfaced late.
      if (const int error = archive.Close(); error != 0)
        throw EArchiveLog("Cannot write file \"" + tempPath.string() + "\". " + SystemMessage(error));
    } catch (...) {
      ::unlink(tempPath.c_str());
      throw;
    }
  }
  // rename atomically replaces an archive that already has this name.
  if (::rename(tempPath.c_str(), archivePath.c_str()) != 0) {
    int error = errno;
    ::unlink(tempPath.c_str());
    throw EArchiveLog("Cannot create file \"" + archivePath.string() + "\". " + SystemMessage(error));
  }
  // An empty parent path means the current folder.
  SyncFolder(archivePath.parent_path().empty() ? std::filesystem::path(".") : archivePath.parent_path());
  // ENOENT is accepted: a plain file that is already gone counts as deleted.
  if (::unlink(plainPath.c_str()) != 0 && errno != ENOENT)
    throw EArchiveLog("Cannot delete file \"" + plainPath.string() + "\". " + SystemMessage(errno));
}

// The text is collected in memory as it comes out of the decompressor; the header's size is not
// used to reserve space.
std::string ReadPackedFile(const std::filesystem::path& path) {
  TFd fd = OpenRegularForReading(path);
  std::string plain;
  UnpackCore(FdReader(fd.Get(), path), [&plain](const char* data, std::size_t size) { plain.append(data, size); });
  return plain;
}

std::string ReadPlainFile(const std::filesystem::path& path) {
  TFd fd = OpenRegularForReading(path);
  ReadFn read = FdReader(fd.Get(), path);
  std::string text;
  std::vector<char> buffer(ChunkSize);
  while (std::size_t n = read(buffer.data(), buffer.size())) text.append(buffer.data(), n);
  return text;
}

std::vector<std::string> ListLogFiles(const std::filesystem::path& dir, std::string_view prefix,
                                      std::string_view ext, std::size_t nameLength) {
  // Only names exactly nameLength characters long are kept.
  std::vector<std::string> names = ListFolderFiles(dir.string(), std::string(prefix) + "*" + std::string(ext));
  std::erase_if(names, [nameLength](const std::string& name) { return name.size() != nameLength; });
  return names;
}

TLogFolderLists PackOldFiles(const std::filesystem::path& dir, std::string_view prefix, std::string_view ext,
                             std::size_t nameLength, int32_t keepDays, double now) {
  // A file is packed when its local day is at or below limit. For example, with now 45000.6 and
  // keepDays 3 the limit is 44997, so a file written at 44997.9 is packed and one written at
  // 44998.1 stays plain. Every archive is stamped with the same now.
  const double limit = std::floor(now - keepDays);
  try {
    for (const std::string& name : ListLogFiles(dir, prefix, ext, nameLength)) {
      const std::filesystem::path path = dir / name;
      if (std::filesystem::is_symlink(path)) continue;  // only the log's own regular files are packed
      // A name whose extension differs only in case would share its archive with the log's own file of
      // that day, and packing it would replace that archive: such a file stays plain.
      if (path.extension().string() != ext) continue;
      const double day = std::floor(LocalDateTimeOf(std::filesystem::last_write_time(path)));
      if (day > limit) continue;
      PackFile(path, now);
    }
    TLogFolderLists lists;
    // The lists are made after packing, so they show the folder as packing left it.
    lists.packed = ListLogFiles(dir, prefix, ArchiveExt, nameLength);
    lists.plain = ListLogFiles(dir, prefix, ext, nameLength);
    return lists;
  } catch (const std::exception&) {
    // Any exception, whatever its kind, is replaced by this one message, and the original text is
    // lost.
    throw EArchiveLog("Error in PackOldFile");
  }
}

}  // namespace strovex
