#include "jobs/TKFFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "foundation/RealText.h"
#include "jobs/JobCommandTable.h"
#include "jobs/TManagerConfig.h"
#include "platform/FileDescriptor.h"
#include "platform/LogEscape.h"

namespace strovex {

namespace {

// Twice the enable delay, held within the 32-bit range: the setting is stored as any 32-bit value.
int32_t TwiceClamped(int32_t delay) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{2} * delay, INT32_MIN, INT32_MAX));
}

}  // namespace

TKFFileReader::TKFFileReader(int /*pointsPerMm*/) {
  if (ManagerConfig) {
    PointsPerMm = ManagerConfig->HardWarePointsPerMmXY;
    TravelDelay = CuttingDelay = ZDelay = TwiceClamped(ManagerConfig->EnablesDelay);
  } else {
    PointsPerMm = 400;
    TravelDelay = CuttingDelay = ZDelay = 2;
  }
  ZPos = 0;
}

TKFFileReader::~TKFFileReader() = default;

void TKFFileReader::BeforeCommand(int /*index*/) {}

void TKFFileReader::Reset() {
  TravelDelay = CuttingDelay = ZDelay = ManagerConfig ? 3 * ManagerConfig->PulseWidth : 10;
  PointsPerMm = 0;
  ZPos = 0;
}

namespace {

// The number of pieces SplitParams cuts text into.
std::size_t CountPieces(std::string_view text, char separator) {
  if (text.empty()) return 0;
  std::size_t count = 1;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + 1)) ++count;
  return count;
}

// Converts the pieces between separators into values, as SplitParams cuts them (trimming is left to
// the conversion, and letter case does not change what a number reads as). False at the first piece
// that is no number; the values before it are set.
bool ReadPieces(std::string_view text, char separator, std::span<double> values) {
  for (double& value : values) {
    const std::size_t cut = std::min(text.find(separator), text.size());
    if (!TryTextToReal(text.substr(0, cut), value)) return false;
    text.remove_prefix(std::min(cut + 1, text.size()));
  }
  return true;
}

// The lines of a file as getline() cuts them (each up to and including its '\n', the last one maybe
// without), read in large blocks and handed out in place instead of copied one by one.
class TFileLines {
 public:
  explicit TFileLines(const std::string& fileName) : FFd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (FFd.Get() < 0) throw std::runtime_error(std::strerror(errno));
  }

  // The next line, valid until the next call; false at the end of the file.
  bool Next(std::string_view& line) {
    for (;;) {
      const char* start = FBuffer.data() + FStart;
      if (const void* newline = std::memchr(start, '\n', FEnd - FStart)) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
        line = {start, length};
        FStart += length;
        return true;
      }
      if (FAtEnd) {
        if (FStart == FEnd) return false;
        line = {start, FEnd - FStart};
        FStart = FEnd;
        return true;
      }
      Fill();
    }
  }

 private:
  // Moves the unfinished line to the front, grows the buffer when that line fills it, and reads on.
  void Fill() {
    std::memmove(FBuffer.data(), FBuffer.data() + FStart, FEnd - FStart);
    FEnd -= FStart;
    FStart = 0;
    if (FEnd == FBuffer.size()) FBuffer.resize(FBuffer.size() * 2);
    ssize_t count = 0;
    do {
      count = ::read(FFd.Get(), FBuffer.data() + FEnd, FBuffer.size() - FEnd);
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw std::runtime_error(std::strerror(errno));
    if (count == 0)
      FAtEnd = true;
    else
      FEnd += static_cast<std::size_t>(count);
  }

  TFd FFd;
  std::vector<char> FBuffer = std::vector<char>(std::size_t{64} * 1024);
  std::size_t FStart = 0;  // the unread part of the buffer
  std::size_t FEnd = 0;
  bool FAtEnd = false;
};

}  // namespace

void TKFFileReader::LoadFromFile(const std::string& fileName) {
  Stopped = false;
  Reset();
  Commands.Clear();
  FileName = fileName;
  std::size_t linesRead = 0;
  // The line whose parsing failed, so that the operator can find it; 0 for failures to open or read.
  std::size_t failedLine = 0;
  try {
    TFileLines lines(fileName);
    std::string_view line;
    while (lines.Next(line)) {
      ++linesRead;
      try {
        ParseLine(line);
      } catch (...) {
        failedLine = linesRead;
        throw;
      }
    }
  } catch (const std::exception& error) {
    std::string message =
        "Error reading file \"" + EscapeForLog(fileName) + "\" \r\nSys. error is:\"" + error.what() + "\"";
    if (failedLine > 0) message += " in line " + std::to_string(failedLine);
    throw std::runtime_error(message);
  }
}

void TKFFileReader::ParseLine(std::string_view line) {
  line = TrimText(line);
  if (line.empty()) return;

  const std::size_t space = line.find(' ');
  const std::string_view word = space == std::string_view::npos ? line : line.substr(0, space + 1);
  const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);

  const TJobCommand command = GetCommandByName(word);
  if (command.ParamCount == CommentParamCount) return;

  TDrvCommandRec* record = Commands.AddCommand();
  record->Id = command.Id;

  const std::string_view params = TrimText(rest);
  const std::size_t count = CountPieces(params, ',');
  if (count != static_cast<std::size_t>(command.ParamCount))
    throw std::runtime_error("Incorrect count of parameters for Command \"" + EscapeForLog(word, FileTextLimit) +
                             "\" in line \"" + EscapeForLog(line, FileTextLimit) +
                             "\"\r\nThe parameters count must be = " + std::to_string(command.ParamCount));

  if (count == 0) return;
  record->Params = Commands.NewParams(count);
  if (ReadPieces(params, ',', record->Params.span())) return;
  // A piece that is no number: the pieces as texts name it in the message.
  FPieces.clear();
  SplitParams(params, FPieces, ',');
  for (std::size_t i = 0; i < FPieces.size(); ++i)
    if (!TryTextToReal(FPieces[i], record->Params[i]))
      throw std::runtime_error("'" + EscapeForLog(FPieces[i], FileTextLimit) + "' is not a valid floating point value");
}

}  // namespace strovex
