#pragma once
// What the port-kit layer needs of the operating system: the three byte-wide registers of a parallel
// port, reached through the kernel's parallel-port driver or directly with I/O permission. The Linux
// layer is the real one; tests put a fake in its place, so no test touches a port.

#include <cstdint>
#include <memory>

namespace strovex {

enum class TParportRegister { Data = 0, Status = 1, Control = 2 };

class TParportChannel {
 public:
  virtual ~TParportChannel() = default;
  virtual uint8_t Read(TParportRegister reg) = 0;
  virtual void Write(TParportRegister reg, uint8_t value) = 0;
};

class TPortDeviceLayer {
 public:
  virtual ~TPortDeviceLayer() = default;
  // Whether port access can be had at all: a parallel-port device that opens, or I/O permission.
  virtual bool Available() = 0;
  // The driver's device whose port sits at base, opened and claimed; null when there is none or it
  // cannot be opened.
  virtual std::unique_ptr<TParportChannel> OpenDevice(uint16_t base) = 0;
  // Direct register access at base; null when the system refuses the permission.
  virtual std::unique_ptr<TParportChannel> OpenDirect(uint16_t base) = 0;
};

TPortDeviceLayer& LinuxPortDevices();

// The layer the port kit uses from now on; null puts the Linux layer back.
void UsePortDeviceLayer(TPortDeviceLayer* layer);
TPortDeviceLayer& PortDeviceLayer();

}  // namespace strovex
