#include "editor/io/PlotStatements.h"

#include <algorithm>
#include <span>

namespace strovex {

namespace {

// The bytes a whole-text pass goes over between two looks of the pacer: about a millisecond's work.
constexpr std::size_t PassPiece = std::size_t{1} << 20;

}  // namespace

void TPlotStatements::Assign(TPageBuffer text, std::size_t size, TEventPacer pacer) {
  for (std::size_t from = 0; from < size; from += PassPiece) {
    UpperCaseInPlace(std::span<char>(text.get() + from, std::min(PassPiece, size - from)));
    pacer.Look();
  }
  FText = std::move(text);
  FPieces = TTextPieces({FText.get(), size}, ';');
}

void TPlotStatements::Assign(std::string_view text) {
  TPageBuffer copy = AllocatePageBuffer(text.size());
  std::copy(text.begin(), text.end(), copy.get());
  Assign(std::move(copy), text.size());
}

void TPlotStatements::clear() {
  FPieces = TTextPieces({}, ';');
  FText.reset();
}

}  // namespace strovex
