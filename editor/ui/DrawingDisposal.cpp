/*
 * Frees closed drawings' remains in time-limited slices on the event loop, then gives the freed
 * memory back to the system on a thread. Add queues remains and starts a zero-delay single-shot
 * timer; each Slice frees batches until the queue empties or SliceTime passes, and rearms the
 * timer while work is left. An empty queue starts the thread; FReturnLock guards the flags it
 * shares with Pending.
 */
#include "editor/ui/DrawingDisposal.h"

#include <utility>

#include "platform/FreeMemory.h"
#include "platform/VectorState.h"

namespace strovex {

namespace {

// Objects and controls freed between two looks at the clock: a few dozen microseconds' work.
constexpr std::size_t FreedPerLook = 256;

}  // namespace

TDrawingRemains::TDrawingRemains(std::unique_ptr<THGPLReader> reader, TVectorsView::TDroppedItems items)
    : FReader(std::move(reader)), FItems(std::move(items)) {}

bool TDrawingRemains::Free(std::size_t count) {
  if (FItems.Free(count)) return true;
  if (FReader && FReader->Document->FreeObjects(count)) return true;
  // Controls and objects are both gone: the reader and its document are destroyed, and false tells
  // Slice to drop these remains.
  FReader.reset();
  return false;
}

TDisposals::TDisposals() {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TDisposals::Slice);
}

TDisposals::~TDisposals() { Finish(); }

void TDisposals::Add(TDrawingRemains remains) {
  FQueue.push_back(std::move(remains));
  FTimer.start(0);
}

bool TDisposals::Pending() const {
  std::lock_guard lock(FReturnLock);
  return !FQueue.empty() || FReturning;
}

void TDisposals::Finish() {
  FTimer.stop();
  const bool any = !FQueue.empty();
  FQueue.clear();
  WaitForReturn();
  if (any) ReturnFreedMemory();
}

void TDisposals::ReturnMemory() {
  std::lock_guard lock(FReturnLock);
  if (FReturning) {
    FReturnAgain = true;
    return;
  }
  // A finished but unjoined thread is joined first, as assigning over a joinable std::thread
  // terminates the program.
  if (FReturner.joinable()) FReturner.join();
  FReturning = true;
  FReturner = std::thread([this] {
    for (;;) {
      ReturnFreedMemory();
      std::lock_guard again(FReturnLock);
      // Checked under the lock, so a request made while memory was returned is either run here or
      // starts a new thread.
      if (!std::exchange(FReturnAgain, false)) {
        FReturning = false;
        return;
      }
    }
  });
}

void TDisposals::WaitForReturn() {
  if (FReturner.joinable()) FReturner.join();
}

void TDisposals::Slice() {
  const auto until = std::chrono::steady_clock::now() + SliceTime;
  bool more = false;
  while (!FQueue.empty() && !more) {
    if (!FQueue.front().Free(FreedPerLook))
      FQueue.pop_front();
    else
      more = std::chrono::steady_clock::now() >= until;
  }
  // The work the slice comes between (an import handing over to the event loop, say) runs at its
  // speed again.
  LeaveWideVectorState();
  if (more)
    FTimer.start(0);
  else
    ReturnMemory();
}

}  // namespace strovex
