#include "jobs/TKFFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "foundation/RealText.h"
#include "jobs/JobCommandTable.h"
#include "jobs/TManagerConfig.h"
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

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The growing line buffer of getline().
struct LineBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~LineBuffer() { std::free(data); }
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
    errno = 0;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) throw std::runtime_error(std::strerror(errno));
    LineBuffer buffer;
    for (;;) {
      errno = 0;
      const ssize_t length = getline(&buffer.data, &buffer.capacity, file.get());
      if (length < 0) {
        if (std::ferror(file.get())) throw std::runtime_error(std::strerror(errno ? errno : EIO));
        break;
      }
      ++linesRead;
      try {
        ParseLine(std::string_view(buffer.data, static_cast<std::size_t>(length)));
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

  FPieces.clear();
  SplitParams(TrimText(rest), FPieces, ',');
  if (FPieces.size() != static_cast<std::size_t>(command.ParamCount))
    throw std::runtime_error("Incorrect count of parameters for Command \"" + EscapeForLog(word, FileTextLimit) +
                             "\" in line \"" + EscapeForLog(line, FileTextLimit) +
                             "\"\r\nThe parameters count must be = " + std::to_string(command.ParamCount));

  if (FPieces.empty()) return;
  record->Params = TRealArray(FPieces.size());
  for (std::size_t i = 0; i < FPieces.size(); ++i)
    if (!TryTextToReal(FPieces[i], record->Params[i]))
      throw std::runtime_error("'" + EscapeForLog(FPieces[i], FileTextLimit) + "' is not a valid floating point value");
}

}  // namespace strovex
