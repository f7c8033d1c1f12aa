#pragma once
// The parallel port as one 32-bit word at BasePort, reached through the back end that PortDriverMode
// chooses: 0 the port I/O library AppDir + "dll/io.so", any other value the port-access kit. Reads the
// settings of ManagerConfig at each call.

#include <cstdint>
#include <functional>
#include <string>

#include "controller/PortBackEnd.h"
#include "jobs/PinMapping.h"

namespace strovex {

class TManagerConfig;

// The bits a write always takes from the word: the data register and the four control outputs.
inline constexpr uint32_t OutputBitsMask = 0x000F00FFu;

// Raise "The parallel port is not open!" when no back end is open.
void WritePortLong(uint16_t port, uint32_t value);
uint32_t ReadPortLong(uint16_t port);

// Opens the back end of PortDriverMode (closing any open one first). A library that cannot be loaded
// or bound, and a kit driver that cannot be had, are shown in the error box; the result is then false
// and nothing is left open. hardAccess matters only to the kit.
bool PortOpen(bool hardAccess);
// Closes the back end that is open, whichever it is.
void PortClose();
bool PortIsOpen();
// The open back end is the simulated machine.
bool PortIsSimulated();

// Writes word at BasePort, merged first by KeepInputBits with prepareDataBeforeSend.
void WriteOutputs(uint32_t word);
// word := word OR (the word at BasePort AND NOT OutputBitsMask).
void KeepInputBits(uint32_t& word);
// The three limit switches from one read at BasePort, true when active.
void ReadLimits(bool& x, bool& y, bool& z);

// The port settings of the calls above, taken once: a motion running on a thread of its own uses them as
// they were when it started.
class TPortAccess {
 public:
  explicit TPortAccess(const TManagerConfig& settings);
  void WriteOutputs(uint32_t word) const;
  void KeepInputBits(uint32_t& word) const;
  uint32_t Read() const { return ReadPortLong(FBasePort); }

 private:
  uint16_t FBasePort;
  bool FKeepInputBits;
};

// The limit switches' pins and levels, taken once.
class TLimitSwitches {
 public:
  explicit TLimitSwitches(const TManagerConfig& settings);
  // The three switches from one read of the port, true when active.
  void Read(const TPortAccess& port, bool& x, bool& y, bool& z) const;

 private:
  TPinReader FX, FY, FZ;
};

// Where the error boxes go (an OK box with the text); by default to standard error.
using TPortErrorBox = std::function<void(const std::string& text)>;
void SetPortErrorBox(TPortErrorBox box);

// Makes backEnd the open back end (an in-process port for tests and benchmarks), until PortClose.
void UsePortBackEnd(TPortBackEnd& backEnd);

}  // namespace strovex
