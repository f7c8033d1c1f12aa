#pragma once
// The version information of a program file: the version block that the build compiles into every program
// and plug-in (see cmake/StrovexVersion.cmake), read back from the file's ".strovex.version" ELF section.
// Values are looked up as "\StringFileInfo\<language key>\<name>" under the block's first translation.
// A file without a block (or with a damaged one) is not Valid and gives the empty text for every key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strovex {

class TIVersionInfo {
 public:
  static constexpr std::string_view kSectionName = ".strovex.version";
  static constexpr std::string_view kBlockMagic = "STROVEX-VERSION-1";

  explicit TIVersionInfo(std::string fileName);

  const std::string& FileName() const { return FFileName; }
  bool Valid() const { return FValid; }

  // The first translation: language in the low 16 bits, code page in the high 16 bits.
  std::optional<uint32_t> Translation() const;
  // Eight upper-case hexadecimal digits, language then code page ("080904E4"); empty without translation.
  std::string LanguageKey() const;
  // The string value Key of the first translation; empty when there is none.
  std::string GetValue(std::string_view key) const;
  std::string GetFileVersion() const { return GetValue("FileVersion"); }

 private:
  void LoadVersionInfo();
  std::optional<std::string> Query(std::string_view path) const;

  struct TEntry {
    std::string path;
    std::string value;
  };

  std::string FFileName;
  bool FValid = false;
  std::vector<TEntry> FEntries;
};

}  // namespace strovex
