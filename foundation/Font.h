#pragma once
// A font as settings keep it, and its one-line text form "face,size,styles,pitch,charset,colour",
// for example "Arial,10,BI,0,204,clRed".

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/IClasses.h"

namespace strovex {

// A Windows colour value: $00BBGGRR for a colour, $FF0000nn for system colour nn.
using TColor = uint32_t;

constexpr TColor clWindowText = 0xFF000008u;

enum class TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

class TFont {
 public:
  std::string Name = "Sans Serif";
  int32_t Size = 8;  // points
  TFontStyles Style;
  TFontPitch Pitch = TFontPitch::fpDefault;
  uint8_t Charset = 1;  // the Windows character-set number; 1 is the default set
  TColor Color = clWindowText;

  bool operator==(const TFont&) const = default;
};

// The colour's name (clBlack, clRed, clWindow, ...) where it has one, else "$" and eight upper-case
// hexadecimal digits.
std::string ColorToText(TColor color);
// A colour name (any letter case), a decimal number or "$" and hexadecimal digits; false for anything else.
bool TextToColor(std::string_view text, TColor& color);

std::string FontToText(const TFont& font);
// Sets the font's fields from the text, left to right. A field is taken only when a comma follows it;
// an unreadable field keeps its value, and a fault in the colour ends the reading silently.
void TextToFont(std::string_view text, TFont& font);

}  // namespace strovex
