#include "controller/MotionControl.h"

#include <exception>
#include <thread>

#include "controller/SenderServices.h"

namespace strovex {

TMotionControl::TMotionControl(TEventPump& pump) : FPump(pump) {}

// The calling thread only waits and handles its messages; the motion's thread ends its work, says so and
// wakes it, and is joined before Run returns, so the work and what it refers to never outlive the call.
// The busy flag is cleared by the motion's thread itself: a motion asked for from a window opened inside
// this one's wait (a jog in the pause window) may start once this one's work has ended, before this call
// has returned. The watch is taken before the wait for the busy motion: the windows handled meanwhile may
// halt, hold or stop the machine, and the waiting motion must see that.
void TMotionControl::Run(const std::function<void(const TWatch&)>& work, bool onThisThread) {
  const TWatch watch(*this);
  while (FBusy.load(std::memory_order_acquire)) FPump.WaitForMessages();
  FBusy.store(true, std::memory_order_relaxed);
  if (onThisThread) {
    struct TFree {
      std::atomic<bool>& busy;
      ~TFree() { busy.store(false, std::memory_order_release); }
    } free{FBusy};
    work(watch);
    return;
  }
  std::atomic<bool> ended{false};
  std::exception_ptr error;
  std::thread motion;
  try {
    motion = std::thread([&] {
      try {
        work(watch);
      } catch (...) {
        error = std::current_exception();
      }
      ended.store(true, std::memory_order_release);
      FBusy.store(false, std::memory_order_release);
      FPump.Wake();
    });
  } catch (...) {
    FBusy.store(false, std::memory_order_release);
    throw;
  }
  try {
    while (!ended.load(std::memory_order_acquire)) FPump.WaitForMessages();
  } catch (...) {
    // Nothing may go on while the machine still moves: it is halted and waited for.
    Interrupt();
    motion.join();
    throw;
  }
  motion.join();
  if (error) std::rethrow_exception(error);
}

void TMotionControl::Hold() {
  FHolds.fetch_add(1, std::memory_order_acq_rel);
  FHalts.fetch_add(1, std::memory_order_relaxed);
}

void TMotionControl::Release() {
  FHolds.fetch_sub(1, std::memory_order_acq_rel);
  FPump.Wake();
}

void TMotionControl::Interrupt() { FHalts.fetch_add(1, std::memory_order_relaxed); }

void TMotionControl::Stop() {
  FStopped.store(true, std::memory_order_release);
  Interrupt();
  FPump.Wake();
}

void TMotionControl::ClearStop() { FStopped.store(false, std::memory_order_release); }

void TMotionControl::WaitWhileHeld(const std::function<bool()>& stop, int allowed) {
  while (Holds() > allowed && !stop()) FPump.WaitForMessages();
}

}  // namespace strovex
