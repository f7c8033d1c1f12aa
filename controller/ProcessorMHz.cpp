/*
 * Reads the processor's clock rate from the saved registry data. A store that fails to load with a
 * runtime_error, a missing key or value, a value that is not a four-byte DWORD, or a rate of 0 all
 * give no rate.
 */
#include "controller/ProcessorMHz.h"

#include <cstring>

#include "platform/RegistryStore.h"

namespace strovex {

std::optional<uint32_t> ReadProcessorMHz() {
  TRegistryData registry;
  try {
    registry = TRegistryStore().Load();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  const TRegKey* key = registry.FindKey("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
  const TRegValue* value = key ? key->FindValue("~MHz") : nullptr;
  if (!value || value->type != TRegType::DWord || value->data.size() != sizeof(uint32_t)) return std::nullopt;
  // The bytes are little-endian, with data[0] the lowest, so the bytes B8 0B 00 00 give 3000.
  uint32_t rate = static_cast<uint32_t>(value->data[0]) | static_cast<uint32_t>(value->data[1]) << 8 |
                  static_cast<uint32_t>(value->data[2]) << 16 | static_cast<uint32_t>(value->data[3]) << 24;
  if (rate == 0) return std::nullopt;
  return rate;
}

}  // namespace strovex
