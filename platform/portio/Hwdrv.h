#pragma once
// The port-access kit as the controller calls it: open the driver, choose hard (through the driver) or
// direct access, read and write a port as one 32-bit word, close. On Linux hard access goes through the
// parallel-port device whose base address is the port, direct access through I/O permission. The word
// is composed from, and split into, the data (bits 0-7), status (bits 8-15) and control (bits 16-23)
// registers; bits 24-31 read as 0 and are not written.

#include <cstdint>

namespace strovex {

using THwHandle = uintptr_t;  // 0: closed

// A handle for the kit; 0 when port access cannot be had. handle, when open, is closed first. The two
// names are the kit's service and device names; the Linux layer needs neither.
THwHandle OpenTVicHW32(THwHandle handle, const char* serviceName, const char* deviceName);
bool GetActiveHW(THwHandle handle);
void SetHardAccess(THwHandle handle, bool hardAccess);
// Raise an error when the port cannot be reached: a word must never be lost without a word.
uint32_t GetPortLong(THwHandle handle, uint16_t port);
void SetPortLong(THwHandle handle, uint16_t port, uint32_t value);
// Releases the handle; the result is the closed handle, 0.
THwHandle CloseTVicHW32(THwHandle handle);

}  // namespace strovex
