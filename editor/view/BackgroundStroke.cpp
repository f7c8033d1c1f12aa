#include "editor/view/BackgroundStroke.h"

#include <QPainter>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/VectorState.h"

namespace strovex {

struct TStrokeJob {
  QSize Size;
  QPoint Translate;
  QRect Clip;
  QPoint Offset;
  std::function<void(QPainter&)> Draw;
  QImage Picture;  // null when the stroke could not be drawn
  std::mutex Lock;
  std::condition_variable Drawn;
  bool Finished = false;

  void Run() {
    try {
      Picture = QImage(Size, QImage::Format_ARGB32_Premultiplied);
      if (!Picture.isNull()) {
        Picture.fill(Qt::transparent);
        QPainter painter(&Picture);
        painter.translate(Translate);
        painter.setClipRect(Clip);
        painter.translate(Offset);
        LeaveWideVectorState();
        Draw(painter);
      }
    } catch (...) {
      Picture = QImage();
    }
    Draw = nullptr;
    std::lock_guard lock(Lock);
    Finished = true;
    Drawn.notify_all();
  }
  bool IsFinished() {
    std::lock_guard lock(Lock);
    return Finished;
  }
};

namespace {

// The strokes' threads: each is joined once its stroke is drawn, when another starts, and those still
// drawing when the program ends.
class TStrokeThreads {
 public:
  ~TStrokeThreads() {
    for (TEntry& entry : FEntries) entry.Thread.join();
  }
  void Start(const std::shared_ptr<TStrokeJob>& job) {
    std::lock_guard lock(FLock);
    std::erase_if(FEntries, [](TEntry& entry) {
      if (!entry.Job->IsFinished()) return false;
      entry.Thread.join();
      return true;
    });
    FEntries.push_back({job, std::thread([job] { job->Run(); })});
  }

 private:
  struct TEntry {
    std::shared_ptr<TStrokeJob> Job;
    std::thread Thread;
  };
  std::mutex FLock;
  std::vector<TEntry> FEntries;
};

TStrokeThreads& StrokeThreads() {
  static TStrokeThreads threads;
  return threads;
}

}  // namespace

void TBackgroundStroke::Start(QSize size, QPoint translate, const QRect& clip, QPoint offset, std::function<void(QPainter&)> draw) {
  Finish();
  auto job = std::make_shared<TStrokeJob>();
  job->Size = size;
  job->Translate = translate;
  job->Clip = clip;
  job->Offset = offset;
  job->Draw = std::move(draw);
  StrokeThreads().Start(job);
  FJob = std::move(job);
}

bool TBackgroundStroke::Wait(TClock::time_point until) {
  if (!FJob) return true;
  std::unique_lock lock(FJob->Lock);
  if (until == TClock::time_point::max())
    FJob->Drawn.wait(lock, [&] { return FJob->Finished; });
  else
    FJob->Drawn.wait_until(lock, until, [&] { return FJob->Finished; });
  return FJob->Finished;
}

const QImage& TBackgroundStroke::Picture() const { return FJob->Picture; }

void TBackgroundStroke::Finish() { FJob.reset(); }

}  // namespace strovex
