#pragma once
#include "platform/Priority.h"

namespace strovex {

// Scheduling on Linux: the process classes are nice values given to every thread of the process
// (Linux keeps nice per thread), the thread priority is the calling thread's nice value on top of
// that, and the real-time class puts the calling thread into SCHED_FIFO at its highest priority.
// Nice values count from the one the process had when the backend was made, so a program started
// with `nice` keeps its offset.
class TLinuxPriorityBackend final : public IPriorityBackend {
 public:
  TLinuxPriorityBackend();
  int Apply(TPriorityLevel level) override;

 private:
  int normalNice_;
};

}  // namespace strovex
