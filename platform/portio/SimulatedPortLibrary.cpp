// The simulated machine as the port I/O library "dll/io.so": the controller loads it like any port
// library and drives the machine through it. The wiring (pins, inversion, port address) comes from the
// controller's settings in the registry store, read when the library loads and each time the controller
// asks whether the driver is installed, which it does at every port open. With STROVEX_SIM_TRACE naming
// a file, each port write appends "<microseconds since load>,<word in hex>,<x>,<y>,<z>" to it.
//
// No error leaves an export: a settings store that cannot be read keeps the wiring as it was and makes
// IsDriverInstalled answer 0.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "jobs/SimulatedWiring.h"
#include "jobs/TManagerConfig.h"
#include "platform/Counters.h"
#include "platform/portio/IoLibrary.h"
#include "platform/portio/SimulatedMachine.h"
#include "platform/portio/TscClock.h"

#define STROVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace strovex {
namespace {

uint64_t MonotonicMicroseconds() { return MonotonicNanoseconds() / 1000u; }

class TSimulatedPortLibrary {
 public:
  TSimulatedPortLibrary() : FMachine(FClock, {}), FLoaded(MonotonicMicroseconds()) {
    TManagerConfig defaults;
    Wire(defaults);
    LoadWiring();
    const char* traceName = std::getenv("STROVEX_SIM_TRACE");
    if (traceName && *traceName) FTrace = std::fopen(traceName, "a");
    if (FTrace) {
      std::setvbuf(FTrace, nullptr, _IOLBF, 0);
      FMachine.OnWrite([this](const TSimWrite& write) { Trace(write); });
    }
  }

  bool LoadWiring() {
    try {
      TManagerConfig config;
      config.Load();
      Wire(config);
      return true;
    } catch (...) {
      return false;
    }
  }

  void Write(uint16_t port, uint32_t value) {
    if (port == FBase) FMachine.Write(value);
  }
  // An address with nothing behind it reads as a floating bus.
  uint32_t Read(uint16_t port) { return port == FBase ? FMachine.Read() : 0xFFFFFFFFu; }
  TSimulatedMachine& Machine() { return FMachine; }

 private:
  void Wire(const TManagerConfig& config) {
    FMachine.SetWiring(SimulatedWiring(config));
    FBase = config.BasePort;
  }

  void Trace(const TSimWrite& write) {
    std::fprintf(FTrace, "%" PRIu64 ",%08" PRIX32 ",%" PRId64 ",%" PRId64 ",%" PRId64 "\n",
                 MonotonicMicroseconds() - FLoaded, write.word, write.positions[0], write.positions[1],
                 write.positions[2]);
  }

  TTscClock FClock;
  TSimulatedMachine FMachine;
  uint16_t FBase = 0;
  uint64_t FLoaded;
  std::FILE* FTrace = nullptr;
};

TSimulatedPortLibrary& Library() {
  static TSimulatedPortLibrary library;
  return library;
}

}  // namespace
}  // namespace strovex

using strovex::Library;

STROVEX_EXPORT void PortDWordOut(uint16_t port, uint32_t value) {
  try {
    Library().Write(port, value);
  } catch (...) {
  }
}

STROVEX_EXPORT uint32_t PortDWordIn(uint16_t port) {
  try {
    return Library().Read(port);
  } catch (...) {
    return 0xFFFFFFFFu;
  }
}

STROVEX_EXPORT uint32_t IsDriverInstalled() {
  try {
    return Library().LoadWiring() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

STROVEX_EXPORT void SimReset() {
  try {
    Library().LoadWiring();
    Library().Machine().Reset();
  } catch (...) {
  }
}

STROVEX_EXPORT int64_t SimGetAxis(int32_t axis) {
  try {
    return axis >= 0 && axis < 3 ? Library().Machine().Axis(axis).position : 0;
  } catch (...) {
    return 0;
  }
}

// The exports have the types the controller binds them as.
static_assert(std::is_same_v<decltype(PortDWordOut), TPortDWordOut>);
static_assert(std::is_same_v<decltype(PortDWordIn), TPortDWordIn>);
static_assert(std::is_same_v<decltype(IsDriverInstalled), TIsDriverInstalled>);
static_assert(std::is_same_v<decltype(SimReset), TSimReset>);
static_assert(std::is_same_v<decltype(SimGetAxis), TSimGetAxis>);
