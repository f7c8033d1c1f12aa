/*
 * Reads the version block from a named ELF section once, at construction, into a list of
 * path/value entries; every later lookup is an exact, linear match on that list. Translation
 * parses the first language/code-page pair, LanguageKey formats it, and GetValue builds the
 * StringFileInfo path from that key. Any malformed block leaves no entries and Valid false.
 */
#include "foundation/IVersionInfo.h"

#include <charconv>

#include "foundation/ElfSection.h"
#include "foundation/Format.h"

namespace strovex {

namespace {

constexpr size_t kMaxBlockSize = 64 * 1024;
constexpr size_t kMaxQueryPath = 255;
constexpr std::string_view kTranslationPath = "\\VarFileInfo\\Translation";

}  // namespace

TIVersionInfo::TIVersionInfo(std::string fileName) : FFileName(std::move(fileName)) { LoadVersionInfo(); }

// The block: NUL-terminated texts, the magic first, then "path=value" entries, ended by an empty text.
void TIVersionInfo::LoadVersionInfo() {
  // Reset first, so a failed load keeps no entries from before.
  FValid = false;
  FEntries.clear();
  std::optional<std::string> block = ReadElfSection(FFileName, kSectionName, kMaxBlockSize);
  if (!block) return;
  std::string_view rest(*block);
  // Yields the text up to the next NUL and consumes it; nullopt when no NUL remains, so an
  // unterminated block fails.
  auto next = [&rest]() -> std::optional<std::string_view> {
    size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return text;
  };
  std::optional<std::string_view> magic = next();
  if (!magic || *magic != kBlockMagic) return;
  // Entries gather locally and reach FEntries only once the closing empty text is found; any
  // malformed text abandons the whole block.
  std::vector<TEntry> entries;
  for (;;) {
    std::optional<std::string_view> text = next();
    if (!text) return;
    if (text->empty()) break;
    size_t eq = text->find('=');
    if (eq == std::string_view::npos) return;
    entries.push_back({std::string(text->substr(0, eq)), std::string(text->substr(eq + 1))});
  }
  FEntries = std::move(entries);
  FValid = true;
}

std::optional<std::string> TIVersionInfo::Query(std::string_view path) const {
  for (const TEntry& e : FEntries) {
    // With duplicate paths the first entry wins.
    if (e.path == path) return e.value;
  }
  return std::nullopt;
}

std::optional<uint32_t> TIVersionInfo::Translation() const {
  if (!FValid) return std::nullopt;
  std::optional<std::string> value = Query(kTranslationPath);
  if (!value) return std::nullopt;
  // The value lists "<language><code page>" pairs of four hexadecimal digits each; the first counts.
  std::string_view first(*value);
  // With no space, find gives npos and the whole value is kept.
  first = first.substr(0, first.find(' '));
  if (first.size() != 8) return std::nullopt;
  uint32_t language = 0;
  uint32_t codePage = 0;
  auto [p1, e1] = std::from_chars(first.data(), first.data() + 4, language, 16);
  auto [p2, e2] = std::from_chars(first.data() + 4, first.data() + 8, codePage, 16);
  // Each half must be exactly four hex digits: "080904E4" gives language 0x0809 and code page
  // 0x04E4, returned as 0x04E40809.
  if (e1 != std::errc() || e2 != std::errc() || p1 != first.data() + 4 || p2 != first.data() + 8) {
    return std::nullopt;
  }
  return language | (codePage << 16);
}

std::string TIVersionInfo::LanguageKey() const {
  std::optional<uint32_t> translation = Translation();
  if (!translation) return {};
  return Format("%.4x%.4x", *translation & 0xFFFFu, *translation >> 16);
}

std::string TIVersionInfo::GetValue(std::string_view key) const {
  if (!FValid) return {};
  std::string path = "\\StringFileInfo\\" + LanguageKey() + "\\" + std::string(key);
  // Longer paths are cut to this length before the lookup.
  if (path.size() > kMaxQueryPath) path.resize(kMaxQueryPath);
  return Query(path).value_or(std::string());
}

}  // namespace strovex
