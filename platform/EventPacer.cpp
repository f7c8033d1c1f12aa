#include "platform/EventPacer.h"

#include <utility>

namespace strovex {

TEventPacer::TEventPacer(std::function<void()> handOver, TClock::duration interval)
    : FHandOver(std::move(handOver)), FInterval(interval), FLast(TClock::now()) {}

namespace {

// The hand-overs under way on this thread.
thread_local int HandOverDepth = 0;

}  // namespace

bool TEventPacer::HandingOver() { return HandOverDepth > 0; }

void TEventPacer::Look() {
  FCalls = 0;
  if (!FHandOver) return;
  if (TClock::now() - FLast < FInterval) return;
  struct TDepth {
    TDepth() { ++HandOverDepth; }
    ~TDepth() { --HandOverDepth; }
  } depth;
  FHandOver();
  // The interval counts from the end of the hand-over: the work gets its share whatever the loop took.
  FLast = TClock::now();
}

}  // namespace strovex
