#include "plugins/dxf/DxfTokenizer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "plugins/dxf/DxfErrors.h"
#include "plugins/dxf/DxfNumbers.h"

namespace strovex {

namespace {

constexpr std::size_t BufferSize = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

CDxfTokenizer::CDxfTokenizer(TDxfSource& input) : FInput(input), FBuffer(BufferSize) {
  if (Available(3) && std::memcmp(FBuffer.data() + FPos, "\xEF\xBB\xBF", 3) == 0) FPos += 3;
}

bool CDxfTokenizer::Fill() {
  if (FPos == FEnd) FPos = FEnd = 0;
  if (FEnd == FBuffer.size()) {
    std::copy(FBuffer.begin() + static_cast<std::ptrdiff_t>(FPos), FBuffer.begin() + static_cast<std::ptrdiff_t>(FEnd),
              FBuffer.begin());
    FEnd -= FPos;
    FPos = 0;
  }
  const std::size_t count = FInput.Read(FBuffer.data() + FEnd, FBuffer.size() - FEnd);
  FEnd += count;
  return count > 0;
}

bool CDxfTokenizer::Available(std::size_t count) {
  while (FEnd - FPos < count)
    if (!Fill()) return false;
  return true;
}

bool CDxfTokenizer::ReadCode(int64_t& code) {
  for (;;) {
    if (FPos == FEnd && !Fill()) return false;
    const char c = FBuffer[FPos];
    if (!IsBlank(c)) break;
    if (c == '\n') ++FLineEnds;
    ++FPos;
  }
  bool negative = false;
  if (FBuffer[FPos] == '+' || FBuffer[FPos] == '-') {
    negative = FBuffer[FPos] == '-';
    ++FPos;
  }
  bool digits = false;
  code = 0;
  while (Available(1) && FBuffer[FPos] >= '0' && FBuffer[FPos] <= '9') {
    code = std::min<int64_t>(code * 10 + (FBuffer[FPos] - '0'), int64_t{1} << 40);
    digits = true;
    ++FPos;
  }
  if (negative) code = -code;
  return digits;
}

// Exactly one character follows the code: its line end in a well-formed file (a CR LF pair counting as
// one), else whatever stands there.
void CDxfTokenizer::SkipLineEnd() {
  if (!Available(1)) return;
  if (FBuffer[FPos] == '\r' && Available(2) && FBuffer[FPos + 1] == '\n') {
    FPos += 2;
    ++FLineEnds;
    return;
  }
  if (FBuffer[FPos] == '\n') ++FLineEnds;
  ++FPos;
}

void CDxfTokenizer::ReadValue() {
  Value.clear();
  ValueLine = FLineEnds + 1;
  for (;;) {
    if (FPos == FEnd && !Fill()) return;  // a last line without a line end
    const char* start = FBuffer.data() + FPos;
    const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', FEnd - FPos));
    if (lineFeed == nullptr) {
      Value.append(start, FEnd - FPos);
      FPos = FEnd;
      continue;
    }
    Value.append(start, static_cast<std::size_t>(lineFeed - start));
    FPos += static_cast<std::size_t>(lineFeed - start) + 1;
    ++FLineEnds;
    if (!Value.empty() && Value.back() == '\r') Value.pop_back();  // the CR of a CR LF line end
    return;
  }
}

bool CDxfTokenizer::Next() {
  if (FFinished) return false;
  if (Ungot) {
    Ungot = false;
    return true;
  }
  int64_t code = 0;
  if (!ReadCode(code)) {
    FFinished = true;
    return false;
  }
  SkipLineEnd();
  ReadValue();
  Line += 2;
  Code = static_cast<int32_t>(
      std::clamp<int64_t>(code, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  if (Code == -1) FFinished = true;
  return !FFinished;
}

void CDxfTokenizer::Warn() {
  if (!Warnings.Keeps()) {
    ++Warnings.Count;
    return;
  }
  Warnings.Add("Unknow instruction at line " + std::to_string(Line) + ": code [" + std::to_string(Code) +
               "], command [" + Value + "]");
}

int32_t CDxfTokenizer::IntValue() const { return DxfTextToInt(Value); }

double CDxfTokenizer::RealValue() const {
  if (const std::optional<double> value = DxfTextToReal(Value)) return *value;
  constexpr std::size_t shown = 80;
  throw EDxfError("Invalid number at line " + std::to_string(ValueLine) + ": code [" + std::to_string(Code) +
                  "], value [" + Value.substr(0, shown) + (Value.size() > shown ? "..." : "") + "]");
}

}  // namespace strovex
