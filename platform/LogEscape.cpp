#include "platform/LogEscape.h"

#include <algorithm>

namespace strovex {

namespace {

unsigned char Byte(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// The length of the well-formed UTF-8 sequence at text[i] (1 for ASCII), or 0 when the byte there does
// not start one: stray continuation bytes, overlong forms, surrogates, code points above U+10FFFF and
// sequences cut short are all refused.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const unsigned char lead = Byte(text, i);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (Byte(text, i + 1) < low || Byte(text, i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (Byte(text, i + k) < 0x80 || Byte(text, i + k) > 0xBF) return 0;
  return length;
}

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0x0F];
}

}  // namespace

std::string EscapeForLog(std::string_view text, std::size_t maxChars) {
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 8);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    const unsigned char c = Byte(text, i);
    const bool control = length == 1 ? (c < 0x20 || c == 0x7F) : length == 2 && c == 0xC2 && Byte(text, i + 1) <= 0x9F;
    // An escape writes each byte of what it stands for as four characters.
    const std::size_t bytes = length == 0 ? 1 : length;
    const std::size_t width = (length == 0 || control) ? 4 * bytes : 1;
    if (chars + width > maxChars) {
      out += "\u2026";
      break;
    }
    if (length == 0 || control) {
      for (std::size_t k = 0; k < bytes; ++k) AppendHex(out, Byte(text, i + k));
    } else {
      out.append(text.substr(i, length));
    }
    chars += width;
    i += bytes;
  }
  return out;
}

}  // namespace strovex
