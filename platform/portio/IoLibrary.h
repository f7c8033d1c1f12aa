#pragma once
// The exports of the port I/O library "dll/io.so" that the controller loads at run time, as function
// types for binding by name. The simulated machine's library adds SimReset and SimGetAxis.

#include <cstdint>

extern "C" {
// Writes the 32-bit word at the port address.
using TPortDWordOut = void(uint16_t port, uint32_t value);
// The 32-bit word read at the port address.
using TPortDWordIn = uint32_t(uint16_t port);
// Non-zero in the low byte when the library can reach the port.
using TIsDriverInstalled = uint32_t();
// Puts every axis back at the home end and reads the wiring from the settings again.
using TSimReset = void();
// Position of axis 0 (X), 1 (Y) or 2 (Z) in steps from the home end; 0 for any other axis.
using TSimGetAxis = int64_t(int32_t axis);
}
