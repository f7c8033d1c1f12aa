#pragma once
// The registry as data: keys with typed values, read from and written to the regedit-4 export text.
// Key paths are held in canonical form ("HKEY_LOCAL_MACHINE\Software\Part", one backslash between parts);
// key and value names compare without regard to the case of ASCII letters, as on Windows.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiText.h"

namespace strovex {

// Registry value types (the Windows numbers, which the text form names in "hex(N):").
struct TRegType {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t String = 1;
  static constexpr uint32_t ExpandString = 2;
  static constexpr uint32_t Binary = 3;
  static constexpr uint32_t DWord = 4;
  static constexpr uint32_t MultiString = 7;
  static constexpr uint32_t QWord = 11;
};

// The registry text cannot be read: the message names the line and the fault.
class ERegistryFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRegValue {
  std::string name;  // "" is the key's default value ("@" in the text)
  uint32_t type = TRegType::None;
  std::vector<uint8_t> data;
};

class TRegKey {
 public:
  explicit TRegKey(std::string path) : FPath(std::move(path)) {}

  const std::string& Path() const { return FPath; }
  const std::vector<TRegValue>& Values() const { return FValues; }

  const TRegValue* FindValue(std::string_view name) const;
  // Replaces the value of that name (keeping its place and the spelling of its name) or appends it.
  void SetValue(std::string_view name, uint32_t type, std::vector<uint8_t> data);
  bool DeleteValue(std::string_view name);

 private:
  std::string FPath;
  std::vector<TRegValue> FValues;
};

class TRegistryData {
 public:
  // Reads the regedit-4 text. Raises ERegistryFormat on anything else; never reads outside the text.
  static TRegistryData Parse(std::string_view text);
  // The regedit-4 text of every key, parents before children, CRLF line ends.
  std::string ToText() const;

  // Canonical form of a full key path; raises ERegistryFormat for an unknown root, an empty path or
  // a control character in a name.
  static std::string CanonicalPath(std::string_view path);

  const TRegKey* FindKey(std::string_view path) const;
  TRegKey* FindKey(std::string_view path);
  // Opens the key, creating it and every missing key above it.
  TRegKey& CreateKey(std::string_view path);
  // Deletes the key with all keys below it; false when it does not exist.
  bool DeleteKey(std::string_view path);
  // Names of the keys directly below the key, in name order (letter case aside).
  std::vector<std::string> SubKeyNames(std::string_view path) const;

  bool operator==(const TRegistryData& other) const { return ToText() == other.ToText(); }

 private:
  // Keys by folded path: upper-case letters, the separator below every other character, so that map
  // order is the tree order of the text (a key, then its subkeys, then its next sibling).
  static std::string Fold(std::string_view canonicalPath);
  std::map<std::string, TRegKey> FKeys;
};

}  // namespace strovex
