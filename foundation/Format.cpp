/*
 * Renders a format string against a list of typed arguments. FormatList copies literal text and
 * parses each specifier into a TSpec. It picks the argument by a running counter that an explicit
 * "index:" resets. Render checks the argument's kind before IntegerText, FloatText or a text copy
 * makes the field, which is then padded with spaces to the width. Every problem throws
 * EConvertError, including an argument that no specifier consumed; that check runs only after the
 * whole string is rendered.
 */
#include "foundation/Format.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/AsciiText.h"

namespace strovex {

namespace {

constexpr int kDefaultFixedDecimals = 2;
constexpr int kDefaultSignificantDigits = 15;
constexpr int kMaxPrecision = 400;  // keeps to_chars' buffer bounded
constexpr int kMaxWidth = 4096;     // a wider field is a broken format, not a wish

[[noreturn]] void Incompatible(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(std::string_view format) {
  throw EConvertError("No argument for format '" + std::string(format) + "'");
}

struct TSpec {
  bool leftAlign = false;
  int width = 0;
  int precision = -1;  // -1: none given
  char type = 0;       // lower case
};

// Reads a run of decimal digits at pos; -1 when there is none.
int ReadNumber(std::string_view format, size_t& pos, int limit) {
  // The limit is checked after each digit, so an overlong run throws before value can overflow;
  // "%5000d" fails at the fourth digit.
  size_t start = pos;
  int value = 0;
  while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
    value = value * 10 + (format[pos] - '0');
    if (value > limit) Incompatible(format);
    ++pos;
  }
  return pos == start ? -1 : value;
}

std::string Digits(uint64_t value, int base) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, base);
  return UpperCaseText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

// The image of an integer argument as an unsigned number of its own width (two's complement).
uint64_t AsUnsigned(const TFormatArg& arg) {
  if (arg.kind == TFormatArg::TKind::Unsigned) return arg.unsignedValue;
  uint64_t image = static_cast<uint64_t>(arg.integer);
  // Masking to the argument's own width keeps a negative small integer small: an int8_t of -1
  // under %x becomes 0xFF, giving "FF" rather than sixteen Fs.
  if (arg.bits < 64) image &= (uint64_t{1} << arg.bits) - 1;
  return image;
}

std::string IntegerText(const TFormatArg& arg, const TSpec& spec) {
  bool negative = false;
  std::string digits;
  if (spec.type == 'd') {
    if (arg.kind == TFormatArg::TKind::Integer && arg.integer < 0) {
      negative = true;
      // The magnitude is taken in unsigned arithmetic so INT64_MIN, whose negation does not fit
      // int64_t, still prints correctly.
      digits = Digits(uint64_t{0} - static_cast<uint64_t>(arg.integer), 10);
    } else {
      digits = Digits(arg.kind == TFormatArg::TKind::Integer ? static_cast<uint64_t>(arg.integer) : arg.unsignedValue,
                      10);
    }
  } else {
    digits = Digits(AsUnsigned(arg), spec.type == 'x' ? 16 : 10);
  }
  // Precision is a minimum digit count, padded after the sign: %.5d of -42 gives "-00042".
  if (spec.precision > static_cast<int>(digits.size())) {
    digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
  }
  return negative ? "-" + digits : digits;
}

std::string ToChars(double value, std::chars_format how, int precision) {
  char buf[kMaxPrecision + 400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, how, precision);
  return std::string(buf, end);
}

void TrimFraction(std::string& s) {
  // Trailing zeros are stripped only after a point, so "1.500" becomes "1.5" and "100" stays.
  if (s.find('.') == std::string::npos) return;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
}

// Splits the scientific image "d.ddde+XX" into its mantissa and its decimal exponent.
void SplitScientific(const std::string& image, std::string& mantissa, int& exponent) {
  size_t e = image.find('e');
  mantissa = image.substr(0, e);
  exponent = std::atoi(image.c_str() + e + 1);
}

std::string GroupThousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t point = fixed.find('.');
  size_t intEnd = point == std::string::npos ? fixed.size() : point;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < intEnd; ++i) {
    // A comma goes before each digit that starts a group of three counted back from the point:
    // "-1234567.50" becomes "-1,234,567.50"; the sign and the fraction are copied unchanged.
    if (i > start && (intEnd - i) % 3 == 0) out += ',';
    out += fixed[i];
  }
  return out + fixed.substr(intEnd);
}

std::string FloatText(double value, const TSpec& spec) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  switch (spec.type) {
    case 'f':
      // With no precision two decimals are written, so 3.14159 gives "3.14"; "%.f" reads as
      // precision 0.
      return ToChars(value, std::chars_format::fixed, spec.precision < 0 ? kDefaultFixedDecimals : spec.precision);
    case 'n':
      return GroupThousands(
          ToChars(value, std::chars_format::fixed, spec.precision < 0 ? kDefaultFixedDecimals : spec.precision));
    case 'e': {
      // Scientific with `precision` digits in all and an exponent of at least three digits: -1.50000000000000E+003.
      int digits = spec.precision < 1 ? kDefaultSignificantDigits : spec.precision;
      std::string mantissa;
      int exponent = 0;
      // Precision counts all digits, so one fewer goes after the point: %.3e of -1500 yields
      // "-1.50e+03", rewritten as "-1.50E+003".
      SplitScientific(ToChars(value, std::chars_format::scientific, digits - 1), mantissa, exponent);
      std::string exp = std::to_string(std::abs(exponent));
      if (exp.size() < 3) exp.insert(0, 3 - exp.size(), '0');
      return mantissa + "E" + (exponent < 0 ? "-" : "+") + exp;
    }
    default: {
      // General: the shortest of fixed and scientific for `precision` significant digits, without trailing
      // zeros; scientific once the exponent reaches the precision or the value is below 0.00001.
      int digits = spec.precision < 1 ? kDefaultSignificantDigits : spec.precision;
      std::string mantissa;
      int exponent = 0;
      SplitScientific(ToChars(value, std::chars_format::scientific, digits - 1), mantissa, exponent);
      // The exponent comes from the rounded image, so 1e-6 (exponent -6) is written "1E-6" while
      // 12345.678 stays fixed.
      if (exponent >= digits || exponent < -5) {
        TrimFraction(mantissa);
        return mantissa + "E" + (exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
      }
      // The decimals keep exactly `digits` significant digits: 1234.5 gets 15-1-3 = 11 decimals,
      // "1234.50000000000", trimmed to "1234.5".
      std::string fixed = ToChars(value, std::chars_format::fixed, std::max(0, digits - 1 - exponent));
      TrimFraction(fixed);
      return fixed == "-0" ? "0" : fixed;
    }
  }
}

std::string Render(std::string_view format, const TFormatArg& arg, const TSpec& spec) {
  using K = TFormatArg::TKind;
  switch (spec.type) {
    case 'd':
    case 'u':
    case 'x':
      if (arg.kind != K::Integer && arg.kind != K::Unsigned) Incompatible(format);
      return IntegerText(arg, spec);
    case 's':
      if (arg.kind != K::Text) Incompatible(format);
      // For text the precision is a maximum length: %.3s of "abcdef" gives "abc".
      if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < arg.text.size()) {
        return std::string(arg.text.substr(0, static_cast<size_t>(spec.precision)));
      }
      return std::string(arg.text);
    case 'e':
    case 'f':
    case 'g':
    case 'n':
      if (arg.kind != K::Float) Incompatible(format);
      return FloatText(arg.real, spec);
    default:
      Incompatible(format);
  }
}

}  // namespace

std::string FormatList(std::string_view format, std::span<const TFormatArg> args) {
  std::string out;
  std::vector<bool> used(args.size(), false);
  size_t next = 0;
  size_t pos = 0;
  while (pos < format.size()) {
    size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    pos = percent + 1;
    if (pos < format.size() && format[pos] == '%') {
      out += '%';
      ++pos;
      continue;
    }
    TSpec spec;
    size_t mark = pos;
    int number = ReadNumber(format, pos, kMaxWidth);
    // A number followed by ':' is an argument index that resets the running counter, so "%1:s %s"
    // takes arguments 1 and then 2 (counting from 0); without the colon the digits are the width
    // and are read again.
    if (number >= 0 && pos < format.size() && format[pos] == ':') {
      next = static_cast<size_t>(number);
      ++pos;
    } else {
      pos = mark;
    }
    if (pos < format.size() && format[pos] == '-') {
      spec.leftAlign = true;
      ++pos;
    }
    spec.width = std::max(0, ReadNumber(format, pos, kMaxWidth));
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      spec.precision = std::max(0, ReadNumber(format, pos, kMaxPrecision));
    }
    if (pos >= format.size()) Incompatible(format);
    char type = format[pos++];
    // The type letter is folded to lower case, so %D and %d are the same; Render rejects any
    // letter it does not know.
    spec.type = (type >= 'A' && type <= 'Z') ? static_cast<char>(type - 'A' + 'a') : type;
    if (next >= args.size()) NoArgument(format);
    std::string field = Render(format, args[next], spec);
    used[next] = true;
    ++next;
    size_t width = static_cast<size_t>(spec.width);
    // Padding never truncates; it goes on the left unless '-' was given, so %5d of 42 gives "
    // 42".
    if (field.size() < width) {
      field.insert(spec.leftAlign ? field.size() : 0, width - field.size(), ' ');
    }
    out += field;
  }
  // An argument may be used more than once through indexes, but one never used makes the whole
  // format incompatible.
  for (bool u : used) {
    if (!u) Incompatible(format);
  }
  return out;
}

}  // namespace strovex
