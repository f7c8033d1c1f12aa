/*
 * Implements the port kit over the current port device layer. A handle is the address of a heap
 * THwState holding the layer, the access mode and one channel per port base. Channel opens each
 * channel on first access and reuses it afterwards. Switching the access mode drops every channel,
 * so later accesses reopen them in the new mode. SetHardAccess, GetPortLong and SetPortLong raise
 * an error for a zero handle.
 */
#include "platform/portio/Hwdrv.h"

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/portio/PortDeviceLayer.h"

namespace strovex {
namespace {

struct THwState {
  TPortDeviceLayer* layer;
  bool hardAccess = true;
  std::map<uint16_t, std::unique_ptr<TParportChannel>> channels;  // opened on first access, by base
};

THwState& State(THwHandle handle) {
  if (handle == 0) throw std::runtime_error("Can't open the driver!");
  return *reinterpret_cast<THwState*>(handle);
}

std::string PortText(uint16_t port) {
  char text[8];
  // The port is written as "$" and upper-case hex, e.g. 0x378 gives "$378"; eight characters hold
  // "$FFFF" with its terminator.
  std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(port));
  return text;
}

TParportChannel& Channel(THwHandle handle, uint16_t port) {
  THwState& state = State(handle);
  auto found = state.channels.find(port);
  if (found != state.channels.end()) return *found->second;
  std::unique_ptr<TParportChannel> channel =
      state.hardAccess ? state.layer->OpenDevice(port) : state.layer->OpenDirect(port);
  if (!channel) throw std::runtime_error("Can't open the driver! (parallel port at " + PortText(port) + ")");
  return *state.channels.emplace(port, std::move(channel)).first->second;
}

}  // namespace

THwHandle OpenTVicHW32(THwHandle handle, const char*, const char*) {
  CloseTVicHW32(handle);
  TPortDeviceLayer& layer = PortDeviceLayer();
  if (!layer.Available()) return 0;
  return reinterpret_cast<THwHandle>(new THwState{&layer, true, {}});
}

bool GetActiveHW(THwHandle handle) { return handle != 0; }

void SetHardAccess(THwHandle handle, bool hardAccess) {
  THwState& state = State(handle);
  // Clearing destroys the channels opened in the old mode before any channel of the new mode can
  // be opened.
  if (state.hardAccess != hardAccess) state.channels.clear();
  state.hardAccess = hardAccess;
}

uint32_t GetPortLong(THwHandle handle, uint16_t port) {
  TParportChannel& channel = Channel(handle, port);
  uint32_t data = channel.Read(TParportRegister::Data);
  uint32_t status = channel.Read(TParportRegister::Status);
  uint32_t control = channel.Read(TParportRegister::Control);
  // For example, data 0x12, status 0x78 and control 0x04 give 0x00047812.
  return data | (status << 8) | (control << 16);
}

void SetPortLong(THwHandle handle, uint16_t port, uint32_t value) {
  TParportChannel& channel = Channel(handle, port);
  channel.Write(TParportRegister::Data, static_cast<uint8_t>(value));
  // Bits 8-15 are not written, since the status register is input only, and bits 24-31 are
  // dropped.
  channel.Write(TParportRegister::Control, static_cast<uint8_t>(value >> 16));
}

THwHandle CloseTVicHW32(THwHandle handle) {
  delete reinterpret_cast<THwState*>(handle);
  return 0;
}

}  // namespace strovex
