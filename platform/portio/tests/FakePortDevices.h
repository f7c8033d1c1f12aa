/*
 * Keeps three register bytes for each port base in a map. Each base's entry is created the first
 * time it is opened. Each channel reads and writes those bytes and logs its writes, and the port
 * logs how each channel was opened. While alive, a channel counts itself in open. Flags make the
 * layer unavailable, or refuse either way of opening with null.
 */
#pragma once
// A device layer with registers in memory, so the port kit runs without a port.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/portio/PortDeviceLayer.h"

namespace strovex {

class TFakePortDevices final : public TPortDeviceLayer {
 public:
  struct TPort {
    std::array<uint8_t, 3> registers{};
    std::vector<std::string> log;  // "device" or "direct" at each open, then "w<reg>=<value>" per write
    int open = 0;                  // channels open now
  };

  bool available = true;
  bool deviceExists = true;
  bool directAllowed = true;
  std::map<uint16_t, TPort> ports;

  bool Available() override { return available; }
  std::unique_ptr<TParportChannel> OpenDevice(uint16_t base) override {
    return deviceExists ? Open(base, "device") : nullptr;
  }
  std::unique_ptr<TParportChannel> OpenDirect(uint16_t base) override {
    return directAllowed ? Open(base, "direct") : nullptr;
  }

 private:
  class TChannel final : public TParportChannel {
   public:
    explicit TChannel(TPort& port) : FPort(port) { ++FPort.open; }
    ~TChannel() override { --FPort.open; }
    // The register value is used as an index into the three bytes, so it must be 0 to 2.
    uint8_t Read(TParportRegister reg) override { return FPort.registers[static_cast<size_t>(reg)]; }
    void Write(TParportRegister reg, uint8_t value) override {
      FPort.registers[static_cast<size_t>(reg)] = value;
      std::string entry = "w";
      entry += std::to_string(static_cast<int>(reg));
      entry += '=';
      entry += std::to_string(value);
      FPort.log.push_back(entry);
    }

   private:
    // A reference into the map: std::map nodes do not move, so it stays valid as long as the fake
    // lives.
    TPort& FPort;
  };

  std::unique_ptr<TParportChannel> Open(uint16_t base, const char* how) {
    // operator[] creates a zeroed port on the first open of a base, which tests then inspect
    // through ports.
    TPort& port = ports[base];
    port.log.push_back(how);
    return std::make_unique<TChannel>(port);
  }
};

}  // namespace strovex
