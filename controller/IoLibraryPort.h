#pragma once
// The port I/O library loaded at run time, with its three functions bound by name.

#include <string>

#include "controller/PortBackEnd.h"
#include "platform/DynamicLibrary.h"
#include "platform/portio/IoLibrary.h"

namespace strovex {

class TIoLibraryPort final : public TPortBackEnd {
 public:
  // Loads the library and binds PortDWordOut, PortDWordIn and IsDriverInstalled, in this order.
  // Raises "Error loading DLL "path"" or "Error loading function "name" from DLL "path"".
  explicit TIoLibraryPort(const std::string& path);

  bool IsDriverInstalled() { return (FIsDriverInstalled() & 0xFFu) != 0; }
  void Write(uint16_t port, uint32_t value) override { FPortDWordOut(port, value); }
  uint32_t Read(uint16_t port) override { return FPortDWordIn(port); }
  // Only the simulated machine's library exports SimGetAxis.
  bool Simulated() const override { return FSimulated; }

 private:
  TDynamicLibrary FLibrary;
  TPortDWordOut* FPortDWordOut = nullptr;
  TPortDWordIn* FPortDWordIn = nullptr;
  TIsDriverInstalled* FIsDriverInstalled = nullptr;
  bool FSimulated = false;
};

}  // namespace strovex
