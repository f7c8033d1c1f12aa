#pragma once
// Strokes of very many points drawn on a thread of their own, so that the event loop goes on while
// the stroker works (a single call cannot be cut into slices). They are drawn on a transparent
// picture the size of the target with the target's transform and clip; every colour is opaque and
// nothing is antialiased, so laying that picture over the target gives the pixels the same call made
// on the target would.
//
// The thread owns everything it reads. A stroke given up (the view moved on) finishes on its own;
// its thread is joined by the next stroke, or when the program ends.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>

namespace strovex {

struct TStrokeJob;

class TBackgroundStroke {
 public:
  using TClock = std::chrono::steady_clock;

  TBackgroundStroke() = default;
  TBackgroundStroke(const TBackgroundStroke&) = delete;
  TBackgroundStroke& operator=(const TBackgroundStroke&) = delete;
  ~TBackgroundStroke() { Finish(); }

  // Starts `draw` on a picture of `size` whose painter is translated by `translate`, clipped to `clip`
  // (in the translated coordinates) and then moved by `offset`, as TDrawingPainter places its painter.
  // `draw` runs on the stroke's thread: it must own what it reads.
  void Start(QSize size, QPoint translate, const QRect& clip, QPoint offset, std::function<void(QPainter&)> draw);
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
