#pragma once
// Type-checked text formatting with the format language the programs' messages are written in:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d (signed integer), u (unsigned integer), x (upper-case hexadecimal), s (text or character),
// f (fixed), e (scientific), g (general), n (fixed with thousands separators) and "%%" for a percent sign.
// Every argument is checked against the type that takes it: a format that does not fit its arguments
// (wrong type, too few or unused arguments, unknown type letter) raises EConvertError, never undefined
// behaviour; so do a width above 4096 and a precision above 400. Reals are written with "." whatever the
// locale.

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace strovex {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of Format, remembering the kind of value it was made from.
class TFormatArg {
 public:
  enum class TKind { Integer, Unsigned, Float, Text };

  template <class T>
    requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char>) &&
             (!std::same_as<T, char8_t>) && (!std::same_as<T, char16_t>) && (!std::same_as<T, char32_t>) &&
             (!std::same_as<T, wchar_t>)
  TFormatArg(T value) {  // NOLINT(google-explicit-constructor): built implicitly from Format's arguments
    if constexpr (std::is_signed_v<T>) {
      kind = TKind::Integer;
      integer = value;
    } else {
      kind = TKind::Unsigned;
      unsignedValue = value;
    }
    bits = static_cast<int>(sizeof(T) * 8);
  }
  template <class T>
    requires std::floating_point<T>
  TFormatArg(T value) : kind(TKind::Float), real(static_cast<double>(value)) {}
  TFormatArg(std::string_view value) : kind(TKind::Text), text(value) {}
  TFormatArg(const std::string& value) : kind(TKind::Text), text(value) {}
  TFormatArg(const char* value) : kind(TKind::Text), text(value ? std::string_view(value) : std::string_view()) {}
  TFormatArg(const char& value) : kind(TKind::Text), text(&value, 1) {}
  TFormatArg(bool) = delete;
  TFormatArg(std::nullptr_t) = delete;

  TKind kind;
  int bits = 0;
  int64_t integer = 0;
  uint64_t unsignedValue = 0;
  double real = 0;
  std::string_view text;
};

std::string FormatList(std::string_view format, std::span<const TFormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatList(format, {});
  } else {
    const TFormatArg list[] = {TFormatArg(args)...};
    return FormatList(format, list);
  }
}

}  // namespace strovex
