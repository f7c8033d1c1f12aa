#include "plugins/gcode/GCodeBlock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/AsciiText.h"

namespace strovex {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view text, std::size_t& position) {
  while (position < text.size() && IsBlank(text[position])) ++position;
}

// Takes the characters of a number from position on: digits and signs, "." for a real, and passes over
// the blanks among them. Leaves position at the first character it does not take. The taken characters
// are a piece of the text itself unless blanks lie among them; then they are gathered in `gathered`.
std::string_view TakeNumber(std::string_view text, std::size_t& position, bool real, std::string& gathered) {
  const auto takes = [real](char c) { return IsDigit(c) || c == '+' || c == '-' || (real && c == '.'); };
  SkipBlanks(text, position);
  const std::size_t start = position;
  while (position < text.size() && takes(text[position])) ++position;
  std::size_t end = position;
  SkipBlanks(text, position);
  if (position == text.size() || !takes(text[position])) return text.substr(start, end - start);
  gathered.assign(text.substr(start, end - start));
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (IsBlank(c)) continue;
    if (!takes(c)) break;
    gathered.push_back(c);
  }
  return gathered;
}

// The leading number of the taken characters, as the C library's conversions read it: one optional sign,
// then digits (with one "." for a real). None when there are no digits: a letter without its number is
// never read as 0.
template <class Number>
std::optional<Number> LeadingNumber(std::string_view taken) {
  bool negative = false;
  if (!taken.empty() && (taken.front() == '+' || taken.front() == '-')) {
    negative = taken.front() == '-';
    taken.remove_prefix(1);
  }
  if (taken.empty() || !(IsDigit(taken.front()) || taken.front() == '.')) return std::nullopt;  // "", "-", "+-5"
  Number value{};
  const auto [end, ec] = std::from_chars(taken.data(), taken.data() + taken.size(), value);
  if (ec != std::errc()) return std::nullopt;  // "." alone, or out of range
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
  } else {
    return negative ? static_cast<Number>(-value) : value;
  }
}

// The maths functions an expression may use outside brackets ("F SIN[90]", "#1=EXP[1]"), by the
// length of a name at position that its bracket follows; 0 for none. Their letters are no words.
std::size_t FunctionNameAt(std::string_view text, std::size_t position) {
  static constexpr std::string_view Names[] = {"ABS", "ACOS", "ASIN", "ATAN", "COS", "EXISTS", "EXP",
                                               "FIX", "FUP",  "LN",   "ROUND", "SIN", "SQRT",  "TAN"};
  for (const std::string_view name : Names) {
    if (text.substr(position, name.size()) != name) continue;
    std::size_t after = position + name.size();
    SkipBlanks(text, after);
    if (after < text.size() && text[after] == '[') return name.size();
  }
  return 0;
}

// Passes over an expression in brackets, which may nest; one left open takes the rest of the line.
void SkipBrackets(std::string_view text, std::size_t& position) {
  for (int depth = 0; position < text.size(); ++position) {
    depth += text[position] == '[' ? 1 : text[position] == ']' ? -1 : 0;
    if (depth == 0) break;
  }
  if (position < text.size()) ++position;
}

// Passes over the value of a word the reader drops: blanks, digits, signs and decimal points, "#" of a
// parameter with the name of a named one ("#<feed>"), expressions in brackets, and maths functions with
// their bracket ("SIN[90]", and "ATAN[1]/[2]" with its second). False when no value is there ("F",
// "F-", "F#"): the word has no number.
bool SkipValue(std::string_view text, std::size_t& position) {
  bool value = false;
  while (position < text.size()) {
    const char c = text[position];
    if (IsBlank(c) || c == '+' || c == '-' || c == '.' || c == '#') {
      ++position;
    } else if (IsDigit(c)) {
      ++position;
      value = true;
    } else if (c == '<') {
      const std::size_t close = text.find('>', position);
      position = close == std::string_view::npos ? text.size() : close + 1;
      value = true;
    } else if (c == '[') {
      SkipBrackets(text, position);
      value = true;
    } else if (const std::size_t name = FunctionNameAt(text, position)) {
      const bool atan = text.substr(position, name) == "ATAN";
      position += name;
      SkipBlanks(text, position);
      SkipBrackets(text, position);
      std::size_t divisor = position;
      SkipBlanks(text, divisor);
      if (atan && divisor < text.size() && text[divisor] == '/') {
        ++divisor;
        SkipBlanks(text, divisor);
        if (divisor < text.size() && text[divisor] == '[') {
          position = divisor;
          SkipBrackets(text, position);
        }
      }
      value = true;
    } else {
      break;
    }
  }
  return value;
}

}  // namespace

std::optional<int32_t> CGCodeBlock::ReadInteger(std::string_view text, std::size_t& position) {
  std::string gathered;
  const std::string_view taken = TakeNumber(text, position, false, gathered);
  // Read wider, so that the most negative integer and one beyond the positive end are told apart.
  const std::optional<int64_t> value = LeadingNumber<int64_t>(taken);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<double> CGCodeBlock::ReadReal(std::string_view text, std::size_t& position) {
  std::string gathered;
  return LeadingNumber<double>(TakeNumber(text, position, true, gathered));
}

std::optional<std::string> CGCodeBlock::ReadCommandWord(std::string_view text, std::size_t& position) {
  const char letter = text[position];
  std::size_t after = position + 1;
  const std::optional<int32_t> number = ReadInteger(text, after);
  if (!number) return std::nullopt;
  char buffer[400];  // a letter and any finite double with one decimal
  buffer[0] = letter;
  std::to_chars_result result{};
  if (after + 1 < text.size() && text[after] == '.') {
    after = position + 1;
    const std::optional<double> real = ReadReal(text, after);
    if (!real) return std::nullopt;
    result = std::to_chars(buffer + 1, buffer + sizeof buffer, *real, std::chars_format::fixed, 1);
  } else {
    result = std::to_chars(buffer + 1, buffer + sizeof buffer, *number);
  }
  position = after;
  return std::string(buffer, result.ptr);
}

bool CGCodeBlock::Lookup(char letter, double& value) const {
  if (!(Mask & LetterBit(letter))) return false;
  value = Values[static_cast<std::size_t>(letter - 'A')];
  return true;
}

bool CGCodeBlock::HasWords() const {
  if (Mask || HasFeed || UnknownG || UnknownM) return true;
  for (const auto& word : FWords)
    if (word) return true;
  return false;
}

uint32_t CGCodeBlock::AxisWords() const {
  uint32_t axes = 0;
  int depth = 0;
  for (std::size_t i = 0; i < FClean.size(); ++i) {
    const char c = FClean[i];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      depth = std::max(depth - 1, 0);
    } else if (depth == 0 && c == '<') {
      i = std::min(FClean.find('>', i), FClean.size());
    } else if (const std::size_t name = depth == 0 ? FunctionNameAt(FClean, i) : 0) {
      i += name - 1;
    } else if (depth == 0 && (c == 'X' || c == 'Y' || c == 'Z')) {
      axes |= LetterBit(c);
    }
  }
  return axes;
}

bool CGCodeBlock::SetWord(EGCodeGroup group, EGCodeCommand command) {
  auto& slot = FWords[static_cast<std::size_t>(group)];
  if (slot) return false;
  slot = command;
  return true;
}

bool CGCodeBlock::Parse(std::string_view text) {
  Mask = 0;
  FWords.fill(std::nullopt);
  UnknownG = UnknownM = HasGWord = HasFeed = FCall = false;
  OWord = EGCodeOWord::None;
  OLabel.clear();

  // The line without its comments, upper-cased.
  FClean.clear();
  while (!text.empty()) {
    const std::size_t mark = text.find_first_of("(;");
    FClean.append(text.substr(0, mark));
    if (mark == std::string_view::npos || text[mark] == ';') break;
    const std::size_t close = text.find(')', mark);
    if (close == std::string_view::npos) break;
    text.remove_prefix(close + 1);
  }
  for (char& c : FClean) c = UpperAscii(c);
  const std::string_view clean = TrimText(FClean);
  HasGWord = clean.find('G') != std::string_view::npos;
  if (clean == "%") return true;
  return ParseWords(clean);
}

// "O100 SUB", "O<PART> CALL [1]", "O1000": the label, its number without leading zeros or its name
// without blanks, and the keyword after it.
void CGCodeBlock::ParseOWord(std::string_view text) {
  std::size_t position = 0;
  SkipBlanks(text, position);
  if (position < text.size() && text[position] == '<') {
    position = std::min(text.find('>', position), text.size() - 1) + 1;
    for (const char c : text.substr(0, position)) {
      if (!IsBlank(c)) OLabel.push_back(c);
    }
  } else {
    std::string gathered;
    const std::string_view digits = TakeNumber(text, position, false, gathered);
    const std::optional<int64_t> number = LeadingNumber<int64_t>(digits);
    OLabel = number ? std::to_string(*number) : std::string(digits);
  }
  SkipBlanks(text, position);
  std::size_t end = position;
  while (end < text.size() && text[end] >= 'A' && text[end] <= 'Z') ++end;
  const std::string_view keyword = text.substr(position, end - position);
  static constexpr std::pair<std::string_view, EGCodeOWord> Keywords[] = {
      {"SUB", EGCodeOWord::Sub},           {"ENDSUB", EGCodeOWord::EndSub},  {"CALL", EGCodeOWord::Call},
      {"WHILE", EGCodeOWord::Flow},        {"ENDWHILE", EGCodeOWord::Flow},  {"ENDREPEAT", EGCodeOWord::Flow},
      {"ELSE", EGCodeOWord::Flow},         {"ELSEIF", EGCodeOWord::Flow},    {"ENDIF", EGCodeOWord::Flow},
      {"BREAK", EGCodeOWord::Flow},        {"CONTINUE", EGCodeOWord::Flow},
  };
  OWord = EGCodeOWord::Other;
  for (const auto& [name, kind] : Keywords)
    if (keyword == name) OWord = kind;
}

bool CGCodeBlock::ParseWords(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    const char letter = text[position];
    switch (letter) {
      case 'I': case 'J': case 'K': case 'R': case 'X': case 'Y': case 'Z': {
        ++position;
        const std::optional<double> value = ReadReal(text, position);
        if (!value) return false;
        Values[static_cast<std::size_t>(letter - 'A')] = *value;
        Mask |= LetterBit(letter);
        break;
      }
      case 'L': case 'P': case 'T': {
        ++position;
        const std::optional<int32_t> value = ReadInteger(text, position);
        if (!value) return false;
        Values[static_cast<std::size_t>(letter - 'A')] = *value;
        Mask |= LetterBit(letter);
        if (letter == 'T' && !SetWord(EGCodeGroup::ToolSelect, EGCodeCommand::T)) return false;
        break;
      }
      case 'D': case 'F': case 'H': case 'N': case 'S':
        ++position;
        if (!SkipValue(text, position)) return false;
        HasFeed = HasFeed || letter == 'F';
        break;
      case 'O':
        ParseOWord(text.substr(position + 1));
        return false;
      case 'G': case 'M': {
        const std::optional<std::string> word = ReadCommandWord(text, position);
        if (!word) return false;
        const std::optional<EGCodeCommand> command = FindCommand(*word);
        if (!command) {
          (letter == 'G' ? UnknownG : UnknownM) = true;
          // A subprogram or macro call in the manner of other controllers.
          FCall = FCall || *word == "M98" || *word == "G65";
        } else if (!SetWord(CommandSpec(*command).Group, *command)) {
          return false;
        }
        break;
      }
      default:
        if (IsBlank(letter)) {
          ++position;
          break;
        }
        return false;
    }
  }
  return true;
}

}  // namespace strovex
