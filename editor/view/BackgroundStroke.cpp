/*
 * Runs each stroke job on one worker thread per TBackgroundStroke and hands its picture back to
 * the caller. Start builds a TStrokeJob, puts it in FNext for the worker and keeps it in FJob;
 * Work takes FNext under FLock and runs it; Wait blocks on the job's own lock until Run marks it
 * finished. Finish and Start give up the current job through its GivenUp flag, which the drawing
 * watches, and the shared ownership keeps a given-up job alive until the worker is done with it.
 */
#include "editor/view/BackgroundStroke.h"

#include <QPainter>

#include "platform/VectorState.h"

namespace strovex {

namespace {

// Counts over the whole program, read by the tests through StrokesHeld and StrokesDrawing.
std::atomic<int> StrokesHeldCount{0};
std::atomic<int> StrokesDrawingCount{0};

}  // namespace

// Shared by the caller and the worker; the constructor and destructor keep the held count, so one
// that never reaches the worker still counts until it is freed.
struct TStrokeJob {
  TStrokeJob() { ++StrokesHeldCount; }
  ~TStrokeJob() { --StrokesHeldCount; }
  TStrokeJob(const TStrokeJob&) = delete;
  TStrokeJob& operator=(const TStrokeJob&) = delete;

  QSize Size;
  QPoint Translate;
  QRect Clip;
  QPoint Offset;
  TBackgroundStroke::TDraw Draw;
  QImage Picture;  // null when the stroke could not be drawn
  std::atomic<bool> GivenUp{false};
  std::mutex Lock;
  std::condition_variable Drawn;
  bool Finished = false;

  // Runs on the worker thread; Finished is set under Lock last of all, so a waiter that sees it
  // can read Picture.
  void Run() {
    ++StrokesDrawingCount;
    try {
      // A job given up before it started does not allocate, and the null picture skips the
      // drawing.
      if (!GivenUp) Picture = QImage(Size, QImage::Format_ARGB32_Premultiplied);
      if (!Picture.isNull()) {
        Picture.fill(Qt::transparent);
        QPainter painter(&Picture);
        painter.translate(Translate);
        painter.setClipRect(Clip);
        painter.translate(Offset);
        LeaveWideVectorState();
        // The target gets the pixel offset of the painter's origin and the clip in picture pixels,
        // cut to the picture.
        TPieceTarget target{&Picture, Translate + Offset, Clip.translated(Translate) & Picture.rect(), &GivenUp};
        Draw(painter, target);
      }
    } catch (...) {
      // A drawing that throws leaves a null picture, which Picture reports as not drawn.
      Picture = QImage();
    }
    // What the stroke held goes now; a given-up stroke's picture too.
    Draw = nullptr;
    if (GivenUp) Picture = QImage();
    --StrokesDrawingCount;
    std::lock_guard lock(Lock);
    Finished = true;
    Drawn.notify_all();
  }
};

// Giving up first lets a running stroke stop at its next piece, so join does not wait for a whole
// stroke.
TBackgroundStroke::~TBackgroundStroke() {
  Finish();
  if (!FWorker.joinable()) return;
  {
    std::lock_guard lock(FLock);
    FQuit = true;
  }
  FWake.notify_one();
  FWorker.join();
}

void TBackgroundStroke::Work() {
  for (;;) {
    std::shared_ptr<TStrokeJob> job;
    {
      std::unique_lock lock(FLock);
      // Woken for quitting or for a new job; quitting wins even when a job is waiting.
      FWake.wait(lock, [&] { return FQuit || FNext; });
      if (FQuit) return;
      job = std::move(FNext);
    }
    job->Run();
  }
}

// The stroke before is given up first, and a job still queued is replaced by the new one.
void TBackgroundStroke::Start(QSize size, QPoint translate, const QRect& clip, QPoint offset, TDraw draw) {
  Finish();
  auto job = std::make_shared<TStrokeJob>();
  job->Size = size;
  job->Translate = translate;
  job->Clip = clip;
  job->Offset = offset;
  job->Draw = std::move(draw);
  std::shared_ptr<TStrokeJob> replaced;  // freed outside the lock
  {
    std::lock_guard lock(FLock);
    replaced = std::exchange(FNext, job);
  }
  // The thread starts with the first stroke, so an object that never strokes has none.
  if (!FWorker.joinable()) FWorker = std::thread([this] { Work(); });
  FWake.notify_one();
  FJob = std::move(job);
}

// With no stroke there is nothing to wait for, and true is returned.
bool TBackgroundStroke::Wait(TClock::time_point until) {
  if (!FJob) return true;
  std::unique_lock lock(FJob->Lock);
  if (until == TClock::time_point::max())
    FJob->Drawn.wait(lock, [&] { return FJob->Finished; });
  else
    FJob->Drawn.wait_until(lock, until, [&] { return FJob->Finished; });
  return FJob->Finished;
}

// Only valid while a stroke is held, since FJob is dereferenced.
const QImage& TBackgroundStroke::Picture() const { return FJob->Picture; }

void TBackgroundStroke::Finish() {
  if (!FJob) return;
  FJob->GivenUp = true;
  {
    // A stroke not yet taken by the worker goes at once.
    std::lock_guard lock(FLock);
    // Only a job the worker has not taken is removed; a taken one ends through GivenUp.
    if (FNext == FJob) FNext.reset();
  }
  FJob.reset();
}

int TBackgroundStroke::StrokesHeld() { return StrokesHeldCount; }

int TBackgroundStroke::StrokesDrawing() { return StrokesDrawingCount; }

}  // namespace strovex
