#pragma once
// The port-access kit: a driver handle, hard or direct access, the port word read and written through it.

#include "controller/PortBackEnd.h"
#include "platform/portio/Hwdrv.h"

namespace strovex {

class TPortKitPort final : public TPortBackEnd {
 public:
  TPortKitPort() : FHandle(OpenTVicHW32(0, "hwdrv", "hwdrvDevice0")) {}
  ~TPortKitPort() override {
    if (GetActiveHW(FHandle)) FHandle = CloseTVicHW32(FHandle);
  }
  TPortKitPort(const TPortKitPort&) = delete;
  TPortKitPort& operator=(const TPortKitPort&) = delete;

  bool Active() const { return GetActiveHW(FHandle); }
  void SetHardAccess(bool hardAccess) { strovex::SetHardAccess(FHandle, hardAccess); }
  void Write(uint16_t port, uint32_t value) override { SetPortLong(FHandle, port, value); }
  uint32_t Read(uint16_t port) override { return GetPortLong(FHandle, port); }

 private:
  THwHandle FHandle;
};

}  // namespace strovex
