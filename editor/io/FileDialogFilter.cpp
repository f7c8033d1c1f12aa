/*
 * Converts a filter of "|"-joined description and pattern pairs into Qt's ";;"-joined entries.
 * Split cuts the pairs and each pair's ";" list. Each trimmed pattern is added once in lower case
 * and once in upper case. BareDescription drops a trailing parenthesised list, so Qt reads only
 * the list built here.
 */
#include "editor/io/FileDialogFilter.h"

#include <algorithm>
#include <vector>

#include "platform/AsciiText.h"

namespace strovex {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = text.find(separator, start);
    // Empty pieces are kept, so "a||b" gives three pieces and an empty text gives one empty piece.
    pieces.push_back(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return pieces;
    start = cut + 1;
  }
}

std::string LowerCaseText(std::string_view text) {
  std::string lower(text);
  // Only ASCII letters change; all other bytes stay as they are.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The description without the pattern list it may end with, which Qt would read as its patterns.
std::string_view BareDescription(std::string_view description) {
  description = TrimBlanks(description);
  if (!description.empty() && description.back() == ')') {
    const std::size_t open = description.rfind('(');
    if (open != std::string_view::npos) description = TrimBlanks(description.substr(0, open));
  }
  return description;
}

}  // namespace

std::string QtFileDialogFilter(std::string_view filter) {
  const std::vector<std::string_view> parts = Split(filter, '|');
  std::string result;
  // A trailing description without its patterns is skipped. Example: "DXF|*.dxf;*.DXF" gives *.dxf
  // and *.DXF once each: "DXF (*.dxf *.DXF)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<std::string> patterns;
    for (std::string_view pattern : Split(parts[i + 1], ';')) {
      pattern = TrimBlanks(pattern);
      if (pattern.empty()) continue;
      for (const std::string& form : {LowerCaseText(pattern), UpperCaseText(pattern)})
        if (std::find(patterns.begin(), patterns.end(), form) == patterns.end()) patterns.push_back(form);
    }
    // A pair whose patterns are all blank gives no entry and no ";;".
    if (patterns.empty()) continue;
    if (!result.empty()) result += ";;";
    result += BareDescription(parts[i]);
    result += " (";
    for (std::size_t k = 0; k < patterns.size(); ++k) result += (k ? " " : "") + patterns[k];
    result += ")";
  }
  return result;
}

}  // namespace strovex
