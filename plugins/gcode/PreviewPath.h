#pragma once
// The preview's toolpath in pixels on its way to the canvas, in a form that stays small whatever the
// size of the program: a move that ends on the pixel it starts from adds nothing, a stretch from one
// pixel to another that was drawn before is not drawn again, and the canvas receives the feed moves in
// polylines of at most PieceLength points, each continuing from where the one before ended, and each
// rapid move as a line of its own. A program of millions of points thus costs the preview a few
// megabytes, and drawing it costs about as many lines as the picture has distinct strokes.

#include <cstdint>
#include <span>
#include <vector>

namespace strovex {

struct TScreenPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

// Where the preview is drawn: each stretch of the path as a polyline in pixels of the preview area,
// rapid moves apart from feed moves.
class IPreviewCanvas {
 public:
  virtual ~IPreviewCanvas() = default;
  virtual void Polyline(std::span<const TScreenPoint> points, bool rapid) = 0;
};

class TPreviewPath {
 public:
  static constexpr std::size_t PieceLength = 4096;

  explicit TPreviewPath(IPreviewCanvas& canvas) : FCanvas(canvas) {}

  // To a point without drawing: where the path starts, or past a stretch drawn before.
  void MoveTo(TScreenPoint to);
  // A feed move from where the path stands.
  void Feed(TScreenPoint to);
  // A rapid move from where the path stands.
  void Rapid(TScreenPoint to);
  // Draws what is pending.
  void Finish();

 private:
  // The stretches drawn so far, each as one number: an open-addressing set that grows up to MaxSlots
  // and then takes no more (a stretch it cannot hold is drawn each time, as every stretch once was).
  class TDrawnSet {
   public:
    // True when the stretch was not drawn before (or cannot be told apart); it counts as drawn now.
    bool Insert(TScreenPoint from, TScreenPoint to, bool rapid);

   private:
    static constexpr std::size_t MaxSlots = std::size_t{1} << 21;  // 16 MiB
    static std::size_t Home(uint64_t key, std::size_t size);
    // Doubles the table, up to MaxSlots.
    void Grow();
    std::vector<uint64_t> FSlots;  // 0: empty
    std::size_t FUsed = 0;
  };

  void Draw(bool rapid);

  IPreviewCanvas& FCanvas;
  TScreenPoint FAt;
  std::vector<TScreenPoint> FPiece;  // the feed polyline being gathered; it starts at a drawn point
  TDrawnSet FDrawn;
};

}  // namespace strovex
