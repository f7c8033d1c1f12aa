#include "plugins/gcode/PreviewPath.h"

#include <bit>

namespace strovex {

namespace {

// A coordinate fits the key when it lies within 2^14 pixels of the area's corner either way.
constexpr int KeyReach = 1 << 14;

bool Fits(TScreenPoint point) {
  return point.X >= -KeyReach && point.X < KeyReach && point.Y >= -KeyReach && point.Y < KeyReach;
}

uint64_t Field(int coordinate) { return static_cast<uint64_t>(coordinate + KeyReach); }

}  // namespace

// Four 15-bit coordinates, the rapid flag above them and the top bit set, so that no key is 0. Found by
// a multiplicative hash and linear probing; the table is never more than half full, so a search always
// meets an empty slot.
bool TPreviewPath::TDrawnSet::Insert(TScreenPoint from, TScreenPoint to, bool rapid) {
  if (!Fits(from) || !Fits(to)) return true;
  const uint64_t key = Field(from.X) | Field(from.Y) << 15 | Field(to.X) << 30 | Field(to.Y) << 45 |
                       uint64_t{rapid} << 60 | uint64_t{1} << 63;
  if (2 * (FUsed + 1) > FSlots.size()) Grow();
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = Home(key, FSlots.size());; i = (i + 1) & mask) {
    if (FSlots[i] == key) return false;
    if (FSlots[i] == 0) {
      if (2 * (FUsed + 1) <= FSlots.size()) {
        FSlots[i] = key;
        ++FUsed;
      }
      return true;
    }
  }
}

std::size_t TPreviewPath::TDrawnSet::Home(uint64_t key, std::size_t size) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(size)));
}

void TPreviewPath::TDrawnSet::Grow() {
  const std::size_t size = FSlots.empty() ? 4096 : 2 * FSlots.size();
  if (size > MaxSlots) return;
  std::vector<uint64_t> old(size);
  old.swap(FSlots);
  for (const uint64_t key : old) {
    if (key == 0) continue;
    std::size_t i = Home(key, size);
    while (FSlots[i] != 0) i = (i + 1) & (size - 1);
    FSlots[i] = key;
  }
}

void TPreviewPath::MoveTo(TScreenPoint to) {
  Draw(false);
  FAt = to;
}

void TPreviewPath::Feed(TScreenPoint to) {
  if (to == FAt) return;
  if (!FDrawn.Insert(FAt, to, false)) {
    // Drawn before: the polyline ends here and the next one starts where this stretch ends.
    MoveTo(to);
    return;
  }
  if (FPiece.empty()) FPiece.push_back(FAt);
  FPiece.push_back(to);
  FAt = to;
  if (FPiece.size() >= PieceLength) Draw(false);
}

void TPreviewPath::Rapid(TScreenPoint to) {
  Draw(false);
  if (to != FAt && FDrawn.Insert(FAt, to, true)) {
    FPiece = {FAt, to};
    Draw(true);
  }
  FAt = to;
}

void TPreviewPath::Finish() { Draw(false); }

void TPreviewPath::Draw(bool rapid) {
  if (FPiece.size() >= 2) FCanvas.Polyline(FPiece, rapid);
  FPiece.clear();
}

}  // namespace strovex
