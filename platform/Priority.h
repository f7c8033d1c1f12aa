#pragma once
#include <array>
#include <functional>
#include <mutex>
#include <string>

namespace strovex {

// The scheduling states the programs ask for, lowest first. Each names a process class together
// with the priority of the calling thread.
enum class TPriorityLevel {
  Normal,    // normal class, normal thread: how a program starts
  High,      // high class, normal thread: the controller from the moment its job sender exists
  Highest,   // high class, highest thread: around pulse output and timing measurements
  RealTime,  // real-time class, time-critical thread: pulse output with the real-time setting
};

// Puts the process and the calling thread into one level. Returns 0 or the errno of the refusal.
class IPriorityBackend {
 public:
  virtual ~IPriorityBackend() = default;
  virtual int Apply(TPriorityLevel level) = 0;
};

// Raises and restores the priority with nesting: the effective level is the highest one still
// raised, else the resting level, so an inner restore never lowers what an outer raise asked for.
// The backend is called only when the effective level changes. A refusal (an ordinary user may not
// raise priorities) is reported once through the log sink and otherwise ignored: the program then
// runs at the priority it has, and a restore on the way out of a pulse loop never throws.
// Any thread may call it: the machine's motions raise and restore on threads of their own while the
// windows make senders, which set the resting level, on the main thread. The calls are taken one at a
// time, so the levels applied always follow the raises, and a thread that only sets the resting level
// is never given a raised one. The log sink is called holding that lock.
class TPriorityControl {
 public:
  using TLogSink = std::function<void(const std::string&)>;
  TPriorityControl(IPriorityBackend& backend, TLogSink log);

  // The level when nothing is raised.
  void SetResting(TPriorityLevel level);
  void Raise(TPriorityLevel level);
  // Ends one Raise of the same level; an unmatched restore raises std::logic_error.
  void Restore(TPriorityLevel level);
  TPriorityLevel Effective() const;

 private:
  void Update();

  mutable std::mutex mutex_;
  IPriorityBackend& backend_;
  TLogSink log_;
  TPriorityLevel resting_ = TPriorityLevel::Normal;
  TPriorityLevel applied_ = TPriorityLevel::Normal;
  std::array<int, 4> raised_{};
  bool refusalLogged_ = false;
};

// Holds one Raise for the life of a scope, so the priority is restored on every way out.
class TPriorityRaise {
 public:
  TPriorityRaise(TPriorityControl& control, TPriorityLevel level) : control_(control), level_(level) {
    control_.Raise(level_);
  }
  ~TPriorityRaise() { control_.Restore(level_); }
  TPriorityRaise(const TPriorityRaise&) = delete;
  TPriorityRaise& operator=(const TPriorityRaise&) = delete;

 private:
  TPriorityControl& control_;
  TPriorityLevel level_;
};

}  // namespace strovex
