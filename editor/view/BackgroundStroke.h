#pragma once
// One stroke of very many points drawn on a thread of its own, so that the event loop goes on while
// the stroker works (a single call cannot be cut into slices). The stroke is drawn on a transparent
// picture the size of the target with the target's transform and clip; every colour is opaque and
// nothing is antialiased, so laying that picture over the target gives the pixels the same call made
// on the target would.
//
// The thread owns everything it reads. A stroke given up (the view moved on) finishes on its own;
// its thread is joined by the next stroke, or when the program ends.

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace strovex {

struct TStrokeJob;

class TBackgroundStroke {
 public:
  using TClock = std::chrono::steady_clock;

  TBackgroundStroke() = default;
  TBackgroundStroke(const TBackgroundStroke&) = delete;
  TBackgroundStroke& operator=(const TBackgroundStroke&) = delete;
  ~TBackgroundStroke() { Finish(); }

  // Starts drawing the polylines given by `starts` (each the index of its first point in `points`; a
  // polyline ends where the next begins) with `pen`, on a picture of `size` translated by `translate`
  // and clipped to `clip` (in the translated coordinates before `offset`, then moved by `offset`), as
  // TDrawingPainter places its painter.
  void Start(QSize size, QPoint translate, const QRect& clip, QPoint offset, const QPen& pen, std::vector<QPoint> points,
             std::vector<uint32_t> starts);
  bool Busy() const { return FJob != nullptr; }
  // Waits until the stroke is drawn or `until` has passed; true when drawn.
  bool Wait(TClock::time_point until);
  // The drawn picture (after Wait returned true); null when it could not be drawn.
  const QImage& Picture() const;
  // Forgets the stroke, drawn or not: one still drawing is left to finish on its own.
  void Finish();

 private:
  std::shared_ptr<TStrokeJob> FJob;
};

}  // namespace strovex
