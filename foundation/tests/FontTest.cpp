/*
 * Checks the text forms of font settings: style letters, the six comma-separated fields of a font,
 * and colour names or numbers. Each form is written and then read back. Reading starts from an
 * existing font and overwrites just the fields the text supplies, so each case is compared against
 * a copy of a base font with only the expected fields changed.
 */
#include <gtest/gtest.h>

#include "foundation/Font.h"
#include "foundation/IClasses.h"

namespace strovex {
namespace {

using enum TFontStyle;

TEST(FontStyleTest, LettersInFixedOrderAndReadFromAnywhere) {
  EXPECT_EQ(FontStyleToText({}), "");
  // Letters always come out as B, I, U, S in that order, whatever order the set was built in.
  // Reading ignores case and skips any other character.
  EXPECT_EQ(FontStyleToText({fsStrikeOut, fsBold, fsUnderline, fsItalic}), "BIUS");
  EXPECT_EQ(FontStyleToText({fsItalic, fsStrikeOut}), "IS");
  EXPECT_EQ(TextToFontStyle("bus"), (TFontStyles{fsBold, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(TextToFontStyle("x-i?I"), (TFontStyles{fsItalic}));
  EXPECT_EQ(TextToFontStyle(""), TFontStyles{});
}

TEST(FontStyleTest, MaxGivesTheGreater) {
  EXPECT_EQ(Max(3, 7), 7);
  EXPECT_EQ(Max(7, 3), 7);
  EXPECT_EQ(Max(-2, -2), -2);
}

TEST(FontTextTest, WritesSixFields) {
  TFont font;
  font.Name = "Arial";
  font.Size = 10;
  font.Style = {fsBold, fsItalic};
  font.Charset = 204;
  font.Color = 0x0000FF;
  // The fields are name, size, style letters, pitch number (0 for the default, 2 for fixed),
  // charset and colour. 0x0000FF is written by its name; a colour with no name is written as $ and
  // eight hex digits.
  EXPECT_EQ(FontToText(font), "Arial,10,BI,0,204,clRed");
  font.Pitch = TFontPitch::fpFixed;
  font.Style = {};
  font.Color = 0x00123456;
  EXPECT_EQ(FontToText(font), "Arial,10,,2,204,$00123456");
}

TEST(FontTextTest, ReadsFieldsOnlyWhenACommaFollows) {
  TFont base;
  base.Name = "Base";
  base.Size = 9;
  base.Style = {fsItalic};
  base.Pitch = TFontPitch::fpVariable;
  base.Charset = 7;
  base.Color = 0x00ABCDEF;

  // A field is read only when a comma follows it, except the sixth, which runs to the end of the
  // text. A value that does not parse leaves the base value in place.
  struct Case {
    const char* text;
    TFont expected;
  };
  auto with = [&](auto change) {
    TFont f = base;
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      {"Arial,10,bus,0,0,clBlack", with([](TFont& f) {
         f.Name = "Arial", f.Size = 10, f.Style = {fsBold, fsUnderline, fsStrikeOut};
         f.Pitch = TFontPitch::fpDefault, f.Charset = 0, f.Color = 0;
       })},
      {"Arial,10", with([](TFont& f) { f.Name = "Arial"; })},
      {"Arial,12,I,0,0,notacolour", with([](TFont& f) {
         // An unknown colour name leaves the colour as it was, while the other five fields are
         // still read.
         f.Name = "Arial", f.Size = 12, f.Style = {fsItalic}, f.Pitch = TFontPitch::fpDefault, f.Charset = 0;
       })},
      {"ERROR", base},
      {"", base},
      {" Courier New , x1 , , 5 , 300 , clbtnface ", with([](TFont& f) {
         // Fields are trimmed of spaces. x1, pitch 5 and charset 300 are not taken, so the base
         // values stay. The empty style field clears the style, and colour names ignore case.
         f.Name = "Courier New", f.Style = {}, f.Color = 0xFF00000F;
       })},
      {",,,,,", with([](TFont& f) { f.Style = {}; })},
      {"A,-3,S,2,255,$00FF00", with([](TFont& f) {
         f.Name = "A", f.Size = -3, f.Style = {fsStrikeOut}, f.Pitch = TFontPitch::fpFixed, f.Charset = 255;
         f.Color = 0xFF00;
       })},
      {"A,1,,0,0,255", with([](TFont& f) {
         f.Name = "A", f.Size = 1, f.Style = {}, f.Pitch = TFontPitch::fpDefault, f.Charset = 0, f.Color = 255;
       })},
      {"A,99999999999,,0,0,$XYZ", with([](TFont& f) {
         // A size too large to read and a $ with no hex digits are not taken, so size and colour
         // keep the base values.
         f.Name = "A", f.Style = {}, f.Pitch = TFontPitch::fpDefault, f.Charset = 0;
       })},
  };
  for (const auto& c : cases) {
    TFont font = base;
    TextToFont(c.text, font);
    EXPECT_EQ(font, c.expected) << c.text << " read as " << FontToText(font);
  }
}

// Reading accepts a name in any case, $ with up to eight hex digits, or a signed decimal whose
// 32-bit pattern is the colour. For example, -16777201 is 4278190080 + 15 once taken modulo 2^32,
// which is 0xFF00000F.
TEST(FontTextTest, ColourNamesAndNumbers) {
  EXPECT_EQ(ColorToText(0x000000), "clBlack");
  EXPECT_EQ(ColorToText(0xFF0000), "clBlue");
  EXPECT_EQ(ColorToText(0xFF000005), "clWindow");
  EXPECT_EQ(ColorToText(0xFF00000F), "clBtnFace");
  EXPECT_EQ(ColorToText(0x00010203), "$00010203");
  TColor c = 0;
  EXPECT_TRUE(TextToColor("CLRED", c));
  EXPECT_EQ(c, 0x0000FFu);
  EXPECT_TRUE(TextToColor("$ff000008", c));
  EXPECT_EQ(c, clWindowText);
  EXPECT_TRUE(TextToColor("-16777201", c));
  EXPECT_EQ(c, 0xFF00000Fu);
  for (const char* bad : {"", "$", "$123456789", "12a", "clNothing", "0x10"}) {
    c = 42;
    EXPECT_FALSE(TextToColor(bad, c)) << bad;
    // A failed read leaves the colour untouched.
    EXPECT_EQ(c, 42u);
  }
  // Every named colour reads back from its name.
  for (TColor named : {0x000080u, 0xC0DCC0u, 0x1FFFFFFFu, 0x20000000u, 0xFF00001Eu}) {
    ASSERT_TRUE(TextToColor(ColorToText(named), c));
    EXPECT_EQ(c, named);
  }
}

}  // namespace
}  // namespace strovex
