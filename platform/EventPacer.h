#pragma once
// Long work on a program's main thread hands control to the program's event loop now and then, so that
// its windows keep painting and the desktop sees the program answer while it works. The work calls
// Poll() wherever handing over is safe; Poll looks at the clock only every few calls and hands over once
// the interval has passed since the last hand-over.

#include <chrono>
#include <functional>

namespace strovex {

class TEventPacer {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr TClock::duration DefaultInterval = std::chrono::milliseconds(50);

  // Hands over to nothing: Poll costs one test.
  TEventPacer() = default;
  explicit TEventPacer(std::function<void()> handOver, TClock::duration interval = DefaultInterval);

  // For work of many short steps: after each step.
  void Poll() {
    if (FHandOver && ++FCalls >= CallsPerLook) Look();
  }
  // For work of a few long steps: after each step, looking at the clock at once.
  void Look();
  // Whether a pacer of this thread is handing over now: what the event loop does meanwhile falls in
  // the same wait of the loop as the work's own turn, so it keeps its share short.
  static bool HandingOver();

 private:
  // Reading the clock costs about what a short step of the work does.
  static constexpr unsigned CallsPerLook = 16;

  std::function<void()> FHandOver;
  TClock::duration FInterval{};
  TClock::time_point FLast{};
  unsigned FCalls = 0;
};

}  // namespace strovex
