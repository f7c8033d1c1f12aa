#pragma once
// The machine's motions: the step loop of a move or of a homing run, an output pulse with its settling
// time, the timing of the port. Each runs on a thread of its own, one at a time, while the thread that
// asked for it goes on handling its window messages: the windows answer at once however long a move
// takes, and no message handling ever delays a step. Any window can halt the machine at any moment: what
// moves then brakes to a standstill, and a hold keeps the job from moving on until it is released. A stop
// lasts: every motion started after it stands at once, until the next job clears it.

#include <atomic>
#include <cstdint>
#include <functional>

namespace strovex {

class TEventPump;

class TMotionControl {
 public:
  explicit TMotionControl(TEventPump& pump);
  TMotionControl(const TMotionControl&) = delete;
  TMotionControl& operator=(const TMotionControl&) = delete;

  // What a running motion looks at before each step: whether a halt was asked for since the motion was
  // asked for, or the machine is stopped.
  class TWatch {
   public:
    bool HaltAsked() const {
      return FControl->FHalts.load(std::memory_order_relaxed) != FStart || StopAsked();
    }
    bool StopAsked() const { return FControl->Stopped(); }

   private:
    friend class TMotionControl;
    explicit TWatch(const TMotionControl& control)
        : FControl(&control), FStart(control.FHalts.load(std::memory_order_relaxed)) {}
    const TMotionControl* FControl;
    uint32_t FStart;
  };

  // Runs work on a thread of its own and returns once it has ended; meanwhile the calling thread handles
  // its window messages. A motion asked for while another one still runs (a jog pressed in the pause
  // window while the job's move ramps down) first waits for that one to end; a halt asked for during that
  // wait reaches it, so it stands from its first step. An exception of work is raised here again, the
  // same object. With onThisThread the work runs on the calling thread, for work that shows windows of its
  // own (the test mode's boxes before and after each pulse).
  void Run(const std::function<void(const TWatch&)>& work, bool onThisThread = false);

  // Halts every motion running now and keeps the job from moving on until Release: the pause window and
  // the question whether to stop the job hold the machine while they are open. A motion started while the
  // machine is held (a jog in the pause window) runs, and a later Hold halts it in turn. Holds nest; any
  // thread may hold and release.
  void Hold();
  void Release();
  // Halts every motion running now without holding the machine.
  void Interrupt();
  // The operator's stop: halts every motion running now, and every one asked for later stands at its
  // first step, whichever sender asks for it, until ClearStop (a new job, the jog screen).
  void Stop();
  void ClearStop();
  bool Stopped() const { return FStopped.load(std::memory_order_acquire); }
  bool Held() const { return Holds() > 0; }
  int Holds() const { return FHolds.load(std::memory_order_acquire); }
  // A motion's work is running.
  bool Running() const { return FBusy.load(std::memory_order_acquire); }

  // Handles window messages while more than `allowed` holds are in force, until stop() is true.
  void WaitWhileHeld(const std::function<bool()>& stop, int allowed = 0);

 private:
  TEventPump& FPump;
  std::atomic<uint32_t> FHalts{0};  // halts asked for so far
  std::atomic<int> FHolds{0};
  std::atomic<bool> FStopped{false};
  std::atomic<bool> FBusy{false};
};

}  // namespace strovex
