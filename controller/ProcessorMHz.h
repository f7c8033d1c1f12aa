#pragma once
#include <cstdint>
#include <optional>

namespace strovex {

// The processor's clock rate as the registry store keeps it: the DWORD value "~MHz" of
// HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\0. Empty when the key or a DWORD value
// of that name is missing, or the store cannot be read; a rate of 0 counts as missing (it could not
// convert a single tick).
std::optional<uint32_t> ReadProcessorMHz();

}  // namespace strovex
