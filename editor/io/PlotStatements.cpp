#include "editor/io/PlotStatements.h"

#include <algorithm>
#include <span>

namespace strovex {

void TPlotStatements::Assign(TPageBuffer text, std::size_t size) {
  UpperCaseInPlace(std::span<char>(text.get(), size));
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
