#pragma once
// An INI file read and written key by key, every call on the file itself (no cache), with the value
// forms for fonts and string lists.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "foundation/Font.h"

namespace strovex {

class TStringList;
struct TIniDocument;

class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIIniFile {
 public:
  explicit TIIniFile(std::string fileName);
  const std::string& FileName() const { return FFileName; }

  // Section and key names compare without regard to the case of ASCII letters.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  // The default stands for a missing key and for a text that is not a whole number.
  int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def) const;
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
  double ReadFloat(const std::string& section, const std::string& ident, double def) const;
  void WriteFloat(const std::string& section, const std::string& ident, double value);
  void EraseSection(const std::string& section);

  // The font text, read over a default font ("ERROR" for a missing key leaves it as it is).
  TFont ReadFont(const std::string& section, const std::string& name) const;
  void WriteFont(const std::string& section, const std::string& name, const TFont& font);
  // Section "<section>\<name>" with the keys "Count" and "Item0", "Item1", ...
  // Reading appends to the list; writing replaces the whole section.
  void ReadStringList(const std::string& section, const std::string& name, TStringList& list) const;
  void WriteStringList(const std::string& section, const std::string& name, const TStringList& list);

 private:
  TIniDocument Read() const;
  void Update(const std::function<void(TIniDocument&)>& change);

  std::string FFileName;
};

}  // namespace strovex
