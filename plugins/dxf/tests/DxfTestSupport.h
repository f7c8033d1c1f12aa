#pragma once
// DXF text for the reader's tests: groups written as code and value lines, and drawings read from it.

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/dxf/DxfDocument.h"
#include "plugins/dxf/DxfSource.h"
#include "plugins/dxf/DxfTokenizer.h"

namespace strovex::dxf_test {

using TGroups = std::vector<std::pair<int, std::string>>;

// The groups as DXF text, every line ended by lineEnd.
inline std::string DxfText(const TGroups& groups, std::string_view lineEnd = "\n") {
  std::string text;
  for (const auto& [code, value] : groups) {
    text += std::to_string(code);
    text += lineEnd;
    text += value;
    text += lineEnd;
  }
  return text;
}

// The groups of one section, with its SECTION, name and ENDSEC groups.
inline TGroups Section(std::string_view name, const TGroups& body) {
  TGroups groups{{0, "SECTION"}, {2, std::string(name)}};
  groups.insert(groups.end(), body.begin(), body.end());
  groups.push_back({0, "ENDSEC"});
  return groups;
}

inline TGroups Join(std::initializer_list<TGroups> parts) {
  TGroups all;
  for (const TGroups& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A drawing of these entities (and blocks, when given), ended by EOF.
inline std::string DrawingText(const TGroups& entities, const TGroups& blocks = {}) {
  TGroups groups;
  if (!blocks.empty()) groups = Section("BLOCKS", blocks);
  groups = Join({groups, Section("ENTITIES", entities), {{0, "EOF"}}});
  return DxfText(groups);
}

// The record of the entity at that place of the list.
inline const TDxfEntityRecord& RecordAt(const TDxfRecordList& list, std::size_t index) {
  return *std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
}

inline void ReadText(CDxfDocument& document, std::string_view text) {
  TDxfTextSource source(text);
  document.Read(source);
}

// A tokenizer reading a text held by itself.
struct TTextGroups {
  explicit TTextGroups(std::string text) : Text(std::move(text)), Source(Text), Groups(Source) {}
  std::string Text;
  TDxfTextSource Source;
  CDxfTokenizer Groups;
};

}  // namespace strovex::dxf_test
