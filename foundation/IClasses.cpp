/*
 * Converts a font-style set to and from its letters through one shared table, so both directions
 * agree on the letters and on the B, I, U, S order; Max picks the larger integer.
 */
#include "foundation/IClasses.h"

#include "platform/AsciiText.h"

namespace strovex {

namespace {

struct TStyleLetter {
  TFontStyle style;
  char letter;
};

constexpr TStyleLetter kStyleLetters[] = {
    {TFontStyle::fsBold, 'B'},
    {TFontStyle::fsItalic, 'I'},
    {TFontStyle::fsUnderline, 'U'},
    {TFontStyle::fsStrikeOut, 'S'},
};

}  // namespace

std::string FontStyleToText(TFontStyles styles) {
  std::string text;
  for (const auto& s : kStyleLetters) {
    if (styles.Contains(s.style)) text += s.letter;
  }
  return text;
}

TFontStyles TextToFontStyle(std::string_view text) {
  TFontStyles styles;
  for (char c : text) {
    c = UpperAscii(c);
    for (const auto& s : kStyleLetters) {
      // A repeated letter, as in "BB", just includes the style again.
      if (c == s.letter) styles.Include(s.style);
    }
  }
  return styles;
}

int Max(int a, int b) { return a > b ? a : b; }

}  // namespace strovex
