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

// Longer code lines are no group codes; the message shows their start.
constexpr std::size_t MaxCodeLine = 80;

// The code line for a message box: bytes outside printable ASCII (those of a binary file) become "?".
std::string InvalidCode(int64_t line, std::string text) {
  for (char& c : text)
    if (c < ' ' || c > '~') c = '?';
  return "Invalid group code at line " + std::to_string(line) + ": [" + text + "]";
}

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

// A group code is the integer on its line with the blanks around it ignored; empty lines before it are
// passed over. A code line that holds anything else raises EDxfError naming it: reading on would take
// its value for the next code and lose the drawing's groups.
bool CDxfTokenizer::ReadCode(int64_t& code) {
  for (;;) {
    if (FPos == FEnd && !Fill()) return false;
    const char c = FBuffer[FPos];
    if (!IsBlank(c)) break;
    if (c == '\n') ++FLineEnds;
    ++FPos;
  }
  const int64_t line = FLineEnds + 1;
  if (!ReadLine(FCodeText, MaxCodeLine)) throw EDxfError(InvalidCode(line, FCodeText + "..."));
  std::string_view text = FCodeText;
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EDxfError(InvalidCode(line, FCodeText));
  code = 0;
  for (const char digit : text) code = std::min<int64_t>(code * 10 + (digit - '0'), int64_t{1} << 40);
  if (negative) code = -code;
  return true;
}

void CDxfTokenizer::ReadValue() {
  ValueLine = FLineEnds + 1;
  ReadLine(Value, std::string::npos);
  const bool lineFeed = FLineEnds == ValueLine;
  if (lineFeed && !Value.empty() && Value.back() == '\r') Value.pop_back();  // the CR of a CR LF line end
}

// The rest of the current line into text, its line feed consumed and not kept; a last line without a
// line feed is read to the end of the input. False, with the first limit characters in text, when the
// line is longer than limit.
bool CDxfTokenizer::ReadLine(std::string& text, std::size_t limit) {
  text.clear();
  for (;;) {
    if (FPos == FEnd && !Fill()) return true;
    const char* start = FBuffer.data() + FPos;
    const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', FEnd - FPos));
    const std::size_t length = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - start) : FEnd - FPos;
    if (length > limit - text.size()) {
      text.append(start, limit - text.size());
      return false;
    }
    text.append(start, length);
    FPos += length;
    if (lineFeed != nullptr) {
      ++FPos;
      ++FLineEnds;
      return true;
    }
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
