/*
 * Every public call takes the one mutex and then runs Update, which works out the effective level
 * from the resting level and the raise counts and calls the backend only when that differs from
 * the last level applied. Effective reports that applied level, which a refusal does not undo.
 */
#include "platform/Priority.h"

#include <cstring>
#include <stdexcept>

namespace strovex {

TPriorityControl::TPriorityControl(IPriorityBackend& backend, TLogSink log)
    : backend_(backend), log_(std::move(log)) {}

void TPriorityControl::SetResting(TPriorityLevel level) {
  const std::lock_guard<std::mutex> lock(mutex_);
  resting_ = level;
  Update();
}

void TPriorityControl::Raise(TPriorityLevel level) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++raised_[static_cast<size_t>(level)];
  Update();
}

void TPriorityControl::Restore(TPriorityLevel level) {
  const std::lock_guard<std::mutex> lock(mutex_);
  int& count = raised_[static_cast<size_t>(level)];
  if (count == 0) throw std::logic_error("Priority restored without a matching raise");
  --count;
  Update();
}

TPriorityLevel TPriorityControl::Effective() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return applied_;
}

void TPriorityControl::Update() {
  TPriorityLevel wanted = resting_;
  // Scans from RealTime down, and the highest level with a count above zero wins only if it is
  // above the resting level: resting High with one Normal raise stays High.
  for (size_t i = raised_.size(); i-- > 0;) {
    if (raised_[i] > 0) {
      if (static_cast<size_t>(wanted) < i) wanted = static_cast<TPriorityLevel>(i);
      break;
    }
  }
  if (wanted == applied_) return;
  // Remember the level even when refused: asking again at every pulse would only fail again.
  applied_ = wanted;
  const int error = backend_.Apply(wanted);
  if (error == 0 || refusalLogged_) return;
  refusalLogged_ = true;
  if (log_)
    log_(std::string("The priority could not be changed (") + std::strerror(error) +
         "); the program goes on at the priority it has.");
}

}  // namespace strovex
