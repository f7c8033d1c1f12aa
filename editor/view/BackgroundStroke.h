#pragma once
// Strokes of very many points drawn on a thread of their own, so that the event loop goes on while
// the stroker works. They are drawn on a transparent picture the size of the target with the target's
// transform and clip; every colour is opaque and nothing is antialiased, so laying that picture over
// the target gives the pixels the same calls made on the target would.
//
// Each TBackgroundStroke has one worker thread, started with its first stroke, which draws one stroke
// at a time. Starting a stroke or finishing gives up the stroke before: it is told to stop, and the
// drawing looks at that between pieces of bounded work (StrokeInPieces), so it ends within a piece;
// what it holds is freed as soon as it has ended. Destroying the object gives its stroke up and joins
// the worker, so a closed view or a program that ends leaves no stroke running.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/view/ObjectPainter.h"

namespace strovex {

struct TStrokeJob;

class TBackgroundStroke {
 public:
  using TClock = std::chrono::steady_clock;
  // What the stroke draws: its painter, and the picture with where its pixels lie and whether it was
  // given up (StrokeInPieces).
  using TDraw = std::function<void(QPainter&, TPieceTarget&)>;

  TBackgroundStroke() = default;
  TBackgroundStroke(const TBackgroundStroke&) = delete;
  TBackgroundStroke& operator=(const TBackgroundStroke&) = delete;
  ~TBackgroundStroke();

  // Starts `draw` on a picture of `size` whose painter is translated by `translate`, clipped to `clip`
  // (in the translated coordinates) and then moved by `offset`, as TDrawingPainter places its painter.
  // `draw` runs on the stroke's thread: it must own what it reads, or share it unchanged.
  void Start(QSize size, QPoint translate, const QRect& clip, QPoint offset, TDraw draw);
  bool Busy() const { return FJob != nullptr; }
  // Waits until the stroke is drawn or `until` has passed; true when drawn.
  bool Wait(TClock::time_point until);
  // The drawn picture (after Wait returned true); null when it could not be drawn.
  const QImage& Picture() const;
  // Forgets the stroke, drawn or not: one still drawing is given up.
  void Finish();

  // Strokes that exist (started, queued or ending) and strokes being drawn, in the whole program
  // (tests).
  static int StrokesHeld();
  static int StrokesDrawing();

 private:
  void Work();

  std::shared_ptr<TStrokeJob> FJob;
  std::mutex FLock;
  std::condition_variable FWake;
  std::shared_ptr<TStrokeJob> FNext;  // the stroke the worker takes next
  bool FQuit = false;
  std::thread FWorker;
};

}  // namespace strovex
