#pragma once
// Font styles and their one-letter text form ("B", "I", "U", "S"), and the small integer helper Max.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace strovex {

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) Include(s);
  }
  constexpr bool Contains(TFontStyle s) const { return FBits & Bit(s); }
  constexpr void Include(TFontStyle s) { FBits = static_cast<uint8_t>(FBits | Bit(s)); }
  constexpr void Exclude(TFontStyle s) { FBits = static_cast<uint8_t>(FBits & ~Bit(s)); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  static constexpr uint8_t Bit(TFontStyle s) { return static_cast<uint8_t>(1u << static_cast<unsigned>(s)); }
  uint8_t FBits = 0;
};

// "B", "I", "U", "S" in that order, each for a style the set holds; "" for no style.
std::string FontStyleToText(TFontStyles styles);
// Every style whose letter occurs anywhere in text, whatever its case; other characters are ignored.
TFontStyles TextToFontStyle(std::string_view text);

// The greater of two integers (the second when they are equal).
int Max(int a, int b);

}  // namespace strovex
