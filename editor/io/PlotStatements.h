#pragma once
// The text cutter of the plotter reader and the statements of a plotter file, held as views into the
// file's text rather than as strings of their own.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/AsciiText.h"
#include "platform/EventPacer.h"
#include "platform/MemoryPages.h"

namespace strovex {

// The pieces of a text cut at a separator: starting at the first character, each piece runs up to the
// next separator or the end of the text, and the next one starts one character after the separator.
// Every piece is trimmed of blanks and control characters at both ends and comes also when it is
// empty: two separators in a row give an empty piece, a separator at the very end gives none, an
// empty text none at all. The pieces are views into the text.
class TTextPieces {
 public:
  TTextPieces(std::string_view text, char separator) : FText(text), FSeparator(separator) {}

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TTextPieces* pieces, std::size_t start) : FPieces(pieces), FStart(start) { FindCut(); }
    std::string_view operator*() const { return TrimText(FPieces->FText.substr(FStart, FCut - FStart)); }
    const_iterator& operator++() {
      FStart = FCut + 1;
      FindCut();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    // Every iterator past the last piece is the end.
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.Position() == b.Position(); }

   private:
    std::size_t Position() const { return FPieces && FStart < FPieces->FText.size() ? FStart : std::string_view::npos; }
    void FindCut() {
      if (FPieces && FStart < FPieces->FText.size()) FCut = std::min(FPieces->FText.find(FPieces->FSeparator, FStart), FPieces->FText.size());
    }
    const TTextPieces* FPieces = nullptr;
    std::size_t FStart = 0;
    std::size_t FCut = 0;
  };

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FText.size()}; }

 private:
  std::string_view FText;
  char FSeparator;
};

// The statements of a plotter file: its text read once into one buffer, upper-cased where it stands
// and cut at ";" while the statements are walked (TTextPieces). Line ends inside a statement stay in
// it and count as blanks at its ends.
class TPlotStatements {
 public:
  // Takes the buffer of `size` bytes (as it was read from a file) and upper-cases it, a piece at a
  // time between looks of the pacer.
  void Assign(TPageBuffer text, std::size_t size, TEventPacer pacer = {});
  // A copy of the text.
  void Assign(std::string_view text);
  // Frees the text.
  void clear();
  bool empty() const { return begin() == end(); }

  TTextPieces::const_iterator begin() const { return FPieces.begin(); }
  TTextPieces::const_iterator end() const { return FPieces.end(); }

 private:
  TPageBuffer FText;
  TTextPieces FPieces{{}, ';'};
};

}  // namespace strovex
