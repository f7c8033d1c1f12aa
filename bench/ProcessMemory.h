#pragma once
// The process's resident memory, read from /proc/self/status, for the benchmarks' memory figures.

#include <fstream>
#include <string>

#include "platform/FreeMemory.h"

namespace strovex::bench {

// The number of a field of /proc/self/status ("VmRSS" in kB, "Threads").
inline double StatusField(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  return 0;
}

// A memory field of /proc/self/status in MB ("VmRSS", "VmHWM").
inline double StatusMB(const char* field) { return StatusField(field) / 1024.0; }

// The resident memory's peak from here on is measured afresh: freed memory goes back to the system and
// the kernel's high-water mark is set back to what is resident now. Returns that.
inline double StartPeak() {
  ReturnFreedMemory();
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusMB("VmRSS");
}

}  // namespace strovex::bench
