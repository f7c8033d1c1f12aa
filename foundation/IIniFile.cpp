/*
 * Reads and edits an INI file as text, one call at a time. Each read parses the whole file into a
 * TIniDocument made of preamble lines and sections, and each write does the same under a lock
 * file, changes the document, and writes it back through a temporary file. Lines that are not
 * section headings are kept verbatim, so comments and keys this code never touches survive a
 * write. A key is found by comparing the text before a line's first '=' with SameName.
 */
#include "foundation/IIniFile.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "foundation/StoredList.h"
#include "foundation/StringList.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/RegistryData.h"

namespace strovex {

namespace {

// The size limit handed to ReadWholeFile: 16 MiB.
constexpr size_t kMaxIniSize = 16u << 20;

// "key=value": the key, or nullopt for a line that holds none.
std::optional<std::string_view> KeyOf(std::string_view line) {
  line = TrimBlanks(line);
  // A line whose first non-blank character is ';' is a comment and never matches a key.
  if (line.empty() || line.front() == ';') return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(0, eq));
}

// Called only on lines KeyOf accepted, so an '=' is present; "a = b = c" gives the value "b = c".
std::string ValueOf(std::string_view line) { return std::string(TrimBlanks(line.substr(line.find('=') + 1))); }

// A list named Files in section Main lives in section "Main\Files".
std::string ListSection(const std::string& section, const std::string& name) { return section + "\\" + name; }

void CheckLine(const std::string& text, const std::string& ident) {
  if (text.find_first_of("\r\n") != std::string::npos) {
    throw EIniFileError("The value of '" + ident + "' holds a line break and cannot be written to an INI file");
  }
}

}  // namespace

struct TIniSection {
  std::string name;
  std::vector<std::string> lines;  // the lines after the section's heading

  // When a key appears twice in a section, the first line wins.
  std::vector<std::string>::iterator Find(std::string_view ident) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      auto key = KeyOf(line);
      return key && SameName(*key, ident);
    });
  }
};

struct TIniDocument {
  std::vector<std::string> preamble;  // lines before the first section
  std::vector<TIniSection> sections;

  // Splits on '\n' and drops one trailing '\r', so LF and CRLF files both parse; a final newline
  // adds no empty line.
  static TIniDocument Parse(std::string_view text) {
    TIniDocument doc;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::string_view trimmed = TrimBlanks(line);
      size_t close = trimmed.find(']');
      // A heading needs '[' first and some ']' after it: "[Main] x" names section Main and drops "
      // x", while "[Main" stays an ordinary line.
      if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos) {
        // Two headings with the same name give two sections, and lookups find only the first.
        doc.sections.push_back({std::string(TrimBlanks(trimmed.substr(1, close - 1))), {}});
      } else if (doc.sections.empty()) {
        doc.preamble.emplace_back(line);
      } else {
        doc.sections.back().lines.emplace_back(line);
      }
    }
    return doc;
  }

  // Always writes CRLF line ends and rebuilds each heading as "[name]", so blanks inside a heading
  // are lost on the next write.
  std::string ToText() const {
    std::string text;
    for (const auto& line : preamble) text += line + "\r\n";
    for (const auto& s : sections) {
      text += "[" + s.name + "]\r\n";
      for (const auto& line : s.lines) text += line + "\r\n";
    }
    return text;
  }

  TIniSection* Find(std::string_view section) {
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&](const TIniSection& s) { return SameName(s.name, section); });
    return it == sections.end() ? nullptr : &*it;
  }

  std::optional<std::string> Value(std::string_view section, std::string_view ident) {
    TIniSection* s = Find(section);
    if (!s) return std::nullopt;
    auto line = s->Find(ident);
    if (line == s->lines.end()) return std::nullopt;
    return ValueOf(*line);
  }

  // Checking section plus ident rejects a line break in either name, since both become lines of
  // the file.
  void Set(const std::string& section, const std::string& ident, const std::string& value) {
    CheckLine(section + ident, ident);
    CheckLine(value, ident);
    TIniSection* s = Find(section);
    if (!s) {
      // A missing section is appended at the end of the file.
      sections.push_back({section, {}});
      s = &sections.back();
    }
    auto line = s->Find(ident);
    if (line == s->lines.end()) {
      // New keys go after the section's last key, before the blank lines that part it from the next.
      auto last = std::find_if(s->lines.rbegin(), s->lines.rend(),
                               [](const std::string& l) { return !TrimBlanks(l).empty(); });
      s->lines.insert(last.base(), ident + "=" + value);
    } else {
      *line = ident + "=" + value;
    }
  }

  void Erase(std::string_view section) {
    // Removes every section that matches the name, not just the first.
    std::erase_if(sections, [&](const TIniSection& s) { return SameName(s.name, section); });
  }
};

TIIniFile::TIIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TIniDocument TIIniFile::Read() const {
  auto text = ReadWholeFile(FFileName, kMaxIniSize);
  // When ReadWholeFile gives no text, the document is empty: every key reads as missing and a
  // write starts the file afresh.
  return text ? TIniDocument::Parse(*text) : TIniDocument();
}

void TIIniFile::Update(const std::function<void(TIniDocument&)>& change) {
  // Another program may write the same file: its keys must survive this read-modify-write.
  TFileLock lock(FFileName + ".lock");
  TIniDocument doc = Read();
  change(doc);
  // The temporary name carries the process id, so two processes writing at once use different
  // temporary files.
  WriteFileAtomically(FFileName, doc.ToText(), FFileName + "." + std::to_string(getpid()) + ".tmp");
}

bool TIIniFile::SectionExists(const std::string& section) const { return Read().Find(section) != nullptr; }

bool TIIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  return Read().Value(section, ident).has_value();
}

std::string TIIniFile::ReadString(const std::string& section, const std::string& ident,
                                  const std::string& def) const {
  return Read().Value(section, ident).value_or(def);
}

void TIIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  Update([&](TIniDocument& doc) { doc.Set(section, ident, value); });
}

int32_t TIIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def) const {
  // A missing key gives "", which fails the checks below and returns def.
  std::string text = ReadString(section, ident, "");
  std::string_view digits = text;
  // from_chars takes no leading '+', so it is stripped first: "+7" reads as 7.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The 32-bit image: values up to 4294967295 come back as the same bits.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || v < INT32_MIN ||
      v > UINT32_MAX) {
    return def;
  }
  // "4294967295" becomes -1 and "-1" stays -1; "4294967296" and "-2147483649" both return def.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void TIIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

double TIIniFile::ReadFloat(const std::string& section, const std::string& ident, double def) const {
  std::string text = ReadString(section, ident, "");
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Non-finite results such as "inf" are refused and give def.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) return def;
  return v;
}

void TIIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  char buffer[64];
  // The shortest text that reads back as the same double, so 0.1 is written as "0.1".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  WriteString(section, ident, std::string(buffer, end));
}

void TIIniFile::EraseSection(const std::string& section) {
  Update([&](TIniDocument& doc) { doc.Erase(section); });
}

TFont TIIniFile::ReadFont(const std::string& section, const std::string& name) const {
  TFont font;
  TextToFont(ReadString(section, name, "ERROR"), font);
  return font;
}

void TIIniFile::WriteFont(const std::string& section, const std::string& name, const TFont& font) {
  WriteString(section, name, FontToText(font));
}

void TIIniFile::ReadStringList(const std::string& section, const std::string& name, TStringList& list) const {
  const std::string listSection = ListSection(section, name);
  // -1 when "Count" is missing or not a number, which makes present negative below, so nothing is
  // appended.
  const int32_t count = ReadInteger(listSection, "Count", -1);
  // The items come from this one read of the file; "Count" came from an earlier read.
  TIniDocument doc = Read();
  // Missing items read as empty texts, but only up to the last item present.
  int64_t present = 0;
  if (TIniSection* s = doc.Find(listSection)) {
    for (const auto& line : s->lines) {
      if (auto key = KeyOf(line)) present = std::max(present, StoredItemIndex(*key) + 1);
    }
  }
  // present is one past the largest index StoredItemIndex gave, capped by Count: with Count=5 and
  // a largest index of 2, three items are added, and a missing Item1 adds "".
  present = std::min<int64_t>(present, count);
  for (int64_t i = 0; i < present; ++i) {
    list.Add(doc.Value(listSection, StoredItemName(i)).value_or(""));
  }
}

void TIIniFile::WriteStringList(const std::string& section, const std::string& name, const TStringList& list) {
  const std::string listSection = ListSection(section, name);
  // One Update erases the old section and sets Count and every item, so the file is rewritten once
  // for the whole list.
  Update([&](TIniDocument& doc) {
    // Erasing first drops items past the new count, such as Item4 of an older, longer list.
    doc.Erase(listSection);
    doc.Set(listSection, "Count", std::to_string(list.Count()));
    for (int i = 0; i < list.Count(); ++i) doc.Set(listSection, StoredItemName(i), list[i]);
  });
}

}  // namespace strovex
