#include "platform/LinuxPriorityBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace strovex {

namespace {

constexpr int kHighClassStep = 10;
constexpr int kHighestThreadStep = 15;

int SetThreadNice(pid_t tid, int nice) {
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::max(nice, -20)) == 0 ? 0 : errno;
}

// Gives every thread of the process the nice value of the class; the first refusal is returned.
int SetClassNice(int nice) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return SetThreadNice(0, nice);
  int result = 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int error = SetThreadNice(static_cast<pid_t>(std::atoi(entry->d_name)), nice);
    // A thread may end between the listing and the call.
    if (error != 0 && error != ESRCH && result == 0) result = error;
  }
  closedir(tasks);
  return result;
}

int SetThreadPolicy(int policy, int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(0, policy, &param) == 0 ? 0 : errno;
}

}  // namespace

TLinuxPriorityBackend::TLinuxPriorityBackend() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  normalNice_ = errno == 0 ? nice : 0;
}

int TLinuxPriorityBackend::Apply(TPriorityLevel level) {
  // Every step is tried even after a refusal, so that a partly privileged user gets what is allowed.
  int result = SetClassNice(normalNice_ - (level == TPriorityLevel::Normal ? 0 : kHighClassStep));
  auto keep = [&result](int error) {
    if (result == 0) result = error;
  };
  if (level == TPriorityLevel::RealTime) {
    keep(SetThreadPolicy(SCHED_FIFO, sched_get_priority_max(SCHED_FIFO)));
    return result;
  }
  if (sched_getscheduler(0) != SCHED_OTHER) keep(SetThreadPolicy(SCHED_OTHER, 0));
  if (level == TPriorityLevel::Highest) keep(SetThreadNice(gettid(), normalNice_ - kHighestThreadStep));
  return result;
}

}  // namespace strovex
