/*
 * Converts fonts and colours to and from the one-line text that settings keep. Colours go through
 * kColorNames both ways, with a "$" hexadecimal fallback when written and a hexadecimal or decimal
 * fallback when read. TextToFont reads the fields with NextField and ParseInteger, and leaves the
 * font's current value wherever a field is unreadable or out of range, so the caller's font
 * supplies the defaults.
 */
#include "foundation/Font.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/AsciiText.h"
#include "platform/RegistryData.h"

namespace strovex {

namespace {

struct TColorName {
  TColor color;
  const char* name;
};

// The colours that have names; the first name of a value is the one written.
constexpr TColorName kColorNames[] = {
    {0x000000, "clBlack"},       {0x000080, "clMaroon"},     {0x008000, "clGreen"},
    {0x008080, "clOlive"},       {0x800000, "clNavy"},       {0x800080, "clPurple"},
    {0x808000, "clTeal"},        {0x808080, "clGray"},       {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},         {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},        {0xFF00FF, "clFuchsia"},    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},       {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},       {0xA4A0A0, "clMedGray"},    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
    {0xFF000000, "clScrollBar"}, {0xFF000001, "clBackground"}, {0xFF000002, "clActiveCaption"},
    {0xFF000003, "clInactiveCaption"}, {0xFF000004, "clMenu"}, {0xFF000005, "clWindow"},
    {0xFF000006, "clWindowFrame"}, {0xFF000007, "clMenuText"}, {0xFF000008, "clWindowText"},
    {0xFF000009, "clCaptionText"}, {0xFF00000A, "clActiveBorder"}, {0xFF00000B, "clInactiveBorder"},
    {0xFF00000C, "clAppWorkSpace"}, {0xFF00000D, "clHighlight"}, {0xFF00000E, "clHighlightText"},
    {0xFF00000F, "clBtnFace"},   {0xFF000010, "clBtnShadow"}, {0xFF000011, "clGrayText"},
    {0xFF000012, "clBtnText"},   {0xFF000013, "clInactiveCaptionText"}, {0xFF000014, "clBtnHighlight"},
    {0xFF000015, "cl3DDkShadow"}, {0xFF000016, "cl3DLight"},  {0xFF000017, "clInfoText"},
    {0xFF000018, "clInfoBk"},    {0xFF00001A, "clHotLight"}, {0xFF00001B, "clGradientActiveCaption"},
    {0xFF00001C, "clGradientInactiveCaption"}, {0xFF00001D, "clMenuHighlight"}, {0xFF00001E, "clMenuBar"},
};

// A whole decimal integer with an optional sign.
std::optional<int32_t> ParseInteger(std::string_view s) {
  // A leading '+' is dropped because from_chars accepts only '-'; a lone "+" becomes empty and is
  // refused below.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be one number that fits int32_t: "12px", "" and "99999999999" all give
  // nullopt.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes the field before the next comma off text; nullopt when no comma follows.
std::optional<std::string_view> NextField(std::string_view& text) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view field = TrimText(text.substr(0, comma));
  text.remove_prefix(comma + 1);
  return field;
}

}  // namespace

std::string ColorToText(TColor color) {
  for (const auto& c : kColorNames) {
    if (c.color == color) return c.name;
  }
  // Ten bytes hold "$", eight digits and the terminator; 0x00123456 becomes "$00123456".
  char text[10];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

bool TextToColor(std::string_view text, TColor& color) {
  for (const auto& c : kColorNames) {
    // Names are tried before numbers, so "clRed" gives 0x0000FF; SameName does the comparison.
    if (SameName(c.name, text)) {
      color = c.color;
      return true;
    }
  }
  // "$" starts an unsigned hexadecimal value that must fill the rest of the text and fit 32 bits:
  // "$FF000005" gives clWindow's value.
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    color = v;
    return true;
  }
  // Otherwise the text is read as signed 32-bit decimal and kept as the same bit pattern, so
  // "-16777211" gives 0xFF000005.
  auto v = ParseInteger(text);
  if (!v) return false;
  color = static_cast<TColor>(*v);
  return true;
}

// Pitch and Charset are written as numbers and the style through FontStyleToText, in the field
// order TextToFont reads back.
std::string FontToText(const TFont& font) {
  return font.Name + "," + std::to_string(font.Size) + "," + FontStyleToText(font.Style) + "," +
         std::to_string(static_cast<int>(font.Pitch)) + "," + std::to_string(font.Charset) + "," +
         ColorToText(font.Color);
}

// For "Arial,10,BI,0,204,clRed" each of the first five fields ends at a comma and the colour is
// the trimmed rest; with "Arial,12" only the name is set, since no comma follows 12.
void TextToFont(std::string_view text, TFont& font) {
  auto name = NextField(text);
  if (!name) return;
  if (!name->empty()) font.Name = std::string(*name);

  auto size = NextField(text);
  if (!size) return;
  if (auto v = ParseInteger(*size)) font.Size = *v;

  auto style = NextField(text);
  if (!style) return;
  font.Style = TextToFontStyle(*style);

  auto pitch = NextField(text);
  if (!pitch) return;
  // Pitch must be 0 to 2 and charset 0 to 255; any other number, or text, leaves the current
  // value.
  if (auto v = ParseInteger(*pitch); v && *v >= 0 && *v <= 2) font.Pitch = static_cast<TFontPitch>(*v);

  auto charset = NextField(text);
  if (!charset) return;
  if (auto v = ParseInteger(*charset); v && *v >= 0 && *v <= 255) font.Charset = static_cast<uint8_t>(*v);

  std::string_view color = TrimText(text);
  TColor value;
  if (!color.empty() && TextToColor(color, value)) font.Color = value;
}

}  // namespace strovex
