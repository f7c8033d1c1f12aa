/*
 * Holds a tree of registry keys and values and converts it to and from REGEDIT4 text. Paths are
 * made canonical, then folded into case-blind map keys whose order puts each key's subtree right
 * after it, so lookups, deletions and child listings work by prefix ranges. Parse builds keys
 * through CreateKey and values through TRegKey::SetValue, and ToText writes them back in a form
 * Parse reads.
 */
#include "platform/RegistryData.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/LittleEndian.h"

namespace strovex {

namespace {

constexpr std::array<std::string_view, 4> kRootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                         "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr char kHexDigits[] = "0123456789abcdef";

bool HasControlCharacter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperAscii(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses 1 to 8 hex digits.
std::optional<uint32_t> ParseHex32(std::string_view s) {
  // At most eight digits, so the shifts below never lose bits: "ffffffff" gives 0xFFFFFFFF.
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    int d = HexValue(c);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

std::optional<std::string> TryCanonicalPath(std::string_view path, std::string* fault) {
  std::string result;
  bool first = true;
  size_t start = 0;
  // The <= lets the part after the last backslash be taken; an empty path runs once on an empty
  // part and ends as "empty key path".
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (HasControlCharacter(part)) {
      if (fault) *fault = "a key name holds a control character";
      return std::nullopt;
    }
    if (first) {
      auto root = std::find_if(kRootNames.begin(), kRootNames.end(),
                               [&](std::string_view r) { return SameName(r, part); });
      if (root == kRootNames.end()) {
        if (fault) *fault = "unknown root key \"" + std::string(part) + "\"";
        return std::nullopt;
      }
      result = *root;
      first = false;
    } else {
      result += '\\';
      result += part;
    }
  }
  if (first) {
    if (fault) *fault = "empty key path";
    return std::nullopt;
  }
  return result;
}

// Escapes exactly the two characters ParseQuoted accepts escaped, so the text reads back
// unchanged.
void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendHexList(std::string& out, const std::vector<uint8_t>& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += kHexDigits[data[i] >> 4];
    out += kHexDigits[data[i] & 0xF];
  }
}

// A quoted string only when the bytes end in one NUL with no byte below 0x20 before it, and a
// dword only for exactly four bytes; anything else falls to hex, so data that does not fit its
// type's form still round-trips.
void AppendValue(std::string& out, const TRegValue& v) {
  if (v.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  out += '=';
  const auto& d = v.data;
  if (v.type == TRegType::String && !d.empty() && d.back() == 0 &&
      std::none_of(d.begin(), d.end() - 1, [](uint8_t b) { return b < 0x20; })) {
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
  } else if (v.type == TRegType::DWord && d.size() == 4) {
    // Bytes 78 56 34 12 give x = 0x12345678, written as dword:12345678, most significant digit
    // first.
    const uint64_t x = ReadLittleEndian(d.data(), 4);
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(x >> shift) & 0xF];
  } else if (v.type == TRegType::Binary) {
    out += "hex:";
    AppendHexList(out, d);
  } else {
    out += "hex(";
    char buf[9];
    int n = 0;
    // Digits are collected least significant first, then written in reverse; the do-while makes
    // type 0 still give "0".
    uint32_t t = v.type;
    do {
      buf[n++] = kHexDigits[t & 0xF];
      t >>= 4;
    } while (t);
    while (n) out += buf[--n];
    out += "):";
    AppendHexList(out, d);
  }
  out += "\r\n";
}

// Line-by-line reader of the text; a line ends at LF, a CR before it is dropped.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : FText(text) {}
  // The last line is returned even without a final LF, and a text ending in LF gives no extra
  // empty line; LineNo counts from 1.
  bool Next(std::string_view& line) {
    if (FPos >= FText.size()) return false;
    size_t end = FText.find('\n', FPos);
    if (end == std::string_view::npos) end = FText.size();
    line = FText.substr(FPos, end - FPos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    FPos = end + 1;
    ++FLineNo;
    return true;
  }
  size_t LineNo() const { return FLineNo; }

 private:
  std::string_view FText;
  size_t FPos = 0;
  size_t FLineNo = 0;
};

[[noreturn]] void Fail(size_t lineNo, const std::string& fault) {
  throw ERegistryFormat("line " + std::to_string(lineNo) + ": " + fault);
}

// Reads a quoted text with the escapes \\ and \" from the start of s; s is left after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  size_t i = 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
      c = s[++i];
    }
    out += c;
    ++i;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ParseHexList(std::string_view s) {
  std::vector<uint8_t> out;
  s = TrimBlanks(s);
  // Blank input is a valid empty list, as for a value written as hex: with no bytes.
  if (s.empty()) return out;
  out.reserve(s.size() / 3 + 1);
  size_t start = 0;
  while (true) {
    size_t end = s.find(',', start);
    std::string_view token = TrimBlanks(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Each token must be exactly two digits after trimming, so "1,2" and a trailing comma both
    // fail.
    if (token.size() != 2) return std::nullopt;
    int hi = HexValue(token[0]), lo = HexValue(token[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace


const TRegValue* TRegKey::FindValue(std::string_view name) const {
  auto it = std::find_if(FValues.begin(), FValues.end(), [&](const TRegValue& v) { return SameName(v.name, name); });
  return it == FValues.end() ? nullptr : &*it;
}

void TRegKey::SetValue(std::string_view name, uint32_t type, std::vector<uint8_t> data) {
  // Checked before the lookup, so a bad name never enters FValues.
  if (HasControlCharacter(name)) throw ERegistryFormat("a value name holds a control character");
  auto it = std::find_if(FValues.begin(), FValues.end(), [&](const TRegValue& v) { return SameName(v.name, name); });
  // A matched value keeps its stored name spelling and its place; only type and data change. A new
  // one goes to the end.
  if (it == FValues.end()) {
    FValues.push_back(TRegValue{std::string(name), type, std::move(data)});
  } else {
    it->type = type;
    it->data = std::move(data);
  }
}

bool TRegKey::DeleteValue(std::string_view name) {
  auto it = std::find_if(FValues.begin(), FValues.end(), [&](const TRegValue& v) { return SameName(v.name, name); });
  if (it == FValues.end()) return false;
  FValues.erase(it);
  return true;
}

std::string TRegistryData::CanonicalPath(std::string_view path) {
  std::string fault;
  auto canonical = TryCanonicalPath(path, &fault);
  if (!canonical) throw ERegistryFormat(fault);
  return *canonical;
}

std::string TRegistryData::Fold(std::string_view canonicalPath) {
  std::string folded(canonicalPath);
  // The length stays the same, so positions in a folded path match the stored path (SubKeyNames
  // relies on this). The separator becomes \x01, below every character a name may hold since
  // control characters are refused: A\B and A0 fold to "A\x01B" and "A0", so A's subtree follows A
  // directly, before A0.
  for (char& c : folded) c = (c == '\\') ? '\x01' : UpperAscii(c);
  return folded;
}

const TRegKey* TRegistryData::FindKey(std::string_view path) const {
  auto canonical = TryCanonicalPath(path, nullptr);
  if (!canonical) return nullptr;
  auto it = FKeys.find(Fold(*canonical));
  return it == FKeys.end() ? nullptr : &it->second;
}

TRegKey* TRegistryData::FindKey(std::string_view path) {
  return const_cast<TRegKey*>(std::as_const(*this).FindKey(path));
}

TRegKey& TRegistryData::CreateKey(std::string_view path) {
  std::string canonical = CanonicalPath(path);
  TRegKey* key = nullptr;
  // Every key above it exists too, as in the registry itself.
  size_t end = 0;
  // The first find starts at 1, past the root's start, and each pass adds one more part:
  // HKEY_USERS\a\b creates HKEY_USERS, HKEY_USERS\a, then the full path. try_emplace leaves
  // existing keys and their values untouched.
  do {
    end = canonical.find('\\', end + 1);
    std::string part = canonical.substr(0, end);
    key = &FKeys.try_emplace(Fold(part), part).first->second;
  } while (end != std::string::npos);
  return *key;
}

bool TRegistryData::DeleteKey(std::string_view path) {
  auto canonical = TryCanonicalPath(path, nullptr);
  if (!canonical) return false;
  std::string folded = Fold(*canonical);
  auto it = FKeys.find(folded);
  if (it == FKeys.end()) return false;
  // The trailing \x01 keeps key AB out when A is deleted, and the order Fold gives makes [it,
  // last) exactly the key and its whole subtree.
  std::string prefix = folded + '\x01';
  auto last = FKeys.lower_bound(prefix);
  while (last != FKeys.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last;
  FKeys.erase(it, last);
  return true;
}

std::vector<std::string> TRegistryData::SubKeyNames(std::string_view path) const {
  std::vector<std::string> names;
  auto canonical = TryCanonicalPath(path, nullptr);
  if (!canonical) return names;
  std::string prefix = Fold(*canonical) + '\x01';
  for (auto it = FKeys.lower_bound(prefix); it != FKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    // Only direct children have no further separator after the prefix; the name is cut from the
    // stored path, keeping its case.
    if (it->first.find('\x01', prefix.size()) == std::string::npos) {
      names.push_back(it->second.Path().substr(prefix.size()));
    }
  }
  return names;
}

std::string TRegistryData::ToText() const {
  std::string out = "REGEDIT4\r\n";
  // In FKeys order each parent comes before its subkeys, and every key is written even with no
  // values, so empty intermediate keys come back on Parse.
  for (const auto& [folded, key] : FKeys) {
    out += "\r\n[";
    out += key.Path();
    out += "]\r\n";
    for (const auto& v : key.Values()) AppendValue(out, v);
  }
  out += "\r\n";
  return out;
}

TRegistryData TRegistryData::Parse(std::string_view text) {
  TRegistryData data;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A text that is empty or only blanks and line ends gives an empty store instead of failing on
  // the header.
  if (TrimBlanks(text).find_first_not_of("\r\n") == std::string_view::npos) return data;

  TLineReader reader(text);
  std::string_view line;
  reader.Next(line);
  if (TrimBlanks(line) != "REGEDIT4") Fail(1, "the text does not begin with REGEDIT4");

  TRegKey* key = nullptr;
  while (reader.Next(line)) {
    const size_t lineNo = reader.LineNo();
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') Fail(lineNo, "a key line does not end with \"]\"");
      std::string_view path = line.substr(1, line.size() - 2);
      // In REGEDIT4 text "[-path]" deletes a key; a store describes only what exists, so such a
      // line is refused.
      if (!path.empty() && path.front() == '-') Fail(lineNo, "key deletions have no place in the store");
      std::string fault;
      auto canonical = TryCanonicalPath(path, &fault);
      if (!canonical) Fail(lineNo, fault);
      key = &data.CreateKey(*canonical);
      continue;
    }

    if (!key) Fail(lineNo, "a value before the first key");
    std::string name;
    // "@" stands for the key's default value, stored with an empty name, as AppendValue writes it.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto quoted = ParseQuoted(line);
      if (!quoted) Fail(lineNo, "a value name is not a quoted text");
      name = std::move(*quoted);
      // Checked here so the error carries the line number, which SetValue's own check lacks.
      if (HasControlCharacter(name)) Fail(lineNo, "a value name holds a control character");
    }
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '=') Fail(lineNo, "\"=\" missing after the value name");
    line = TrimBlanks(line.substr(1));

    if (!line.empty() && line.front() == '"') {
      auto quoted = ParseQuoted(line);
      if (!quoted || !TrimBlanks(line).empty()) Fail(lineNo, "a text value is not one quoted text");
      std::vector<uint8_t> bytes(quoted->begin(), quoted->end());
      // AppendValue writes a string value quoted only when it ends in this NUL.
      bytes.push_back(0);
      key->SetValue(name, TRegType::String, std::move(bytes));
    } else if (line.substr(0, 6) == "dword:") {
      auto v = ParseHex32(line.substr(6));
      // ParseHex32 takes one to eight digits, but the length check (6 for "dword:" plus 8) demands
      // all eight, so dword:1 fails.
      if (!v || line.size() != 14) Fail(lineNo, "a dword value is not eight hexadecimal digits");
      std::vector<uint8_t> bytes;
      AppendLittleEndian(bytes, *v, 4);
      key->SetValue(name, TRegType::DWord, std::move(bytes));
    } else if (line.substr(0, 3) == "hex") {
      uint32_t type = TRegType::Binary;
      line.remove_prefix(3);
      if (!line.empty() && line.front() == '(') {
        size_t close = line.find(')');
        auto t = close == std::string_view::npos ? std::nullopt : ParseHex32(line.substr(1, close - 1));
        if (!t) Fail(lineNo, "the type of a hex value is not a hexadecimal number");
        type = *t;
        line.remove_prefix(close + 1);
      }
      if (line.empty() || line.front() != ':') Fail(lineNo, "\":\" missing after hex");
      line.remove_prefix(1);
      // A long list goes on over the next lines, each line but the last ending with a backslash.
      std::string list;
      // Continuation lines are joined before parsing. Faults in the list are reported at the
      // value's first line, while a text ending mid-list reports its last line.
      while (true) {
        std::string_view part = TrimBlanks(line);
        bool more = !part.empty() && part.back() == '\\';
        if (more) part.remove_suffix(1);
        list += part;
        if (!more) break;
        if (!reader.Next(line)) Fail(reader.LineNo(), "the text ends inside a hex value");
      }
      auto bytes = ParseHexList(list);
      if (!bytes) Fail(lineNo, "a hex value is not a list of two-digit hexadecimal bytes");
      key->SetValue(name, type, std::move(*bytes));
    } else {
      Fail(lineNo, "a value is neither a quoted text, dword: nor hex:");
    }
  }
  return data;
}

}  // namespace strovex
