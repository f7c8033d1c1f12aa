// The registry store's text parser on any input: it either reads the text or raises ERegistryFormat,
// and whatever it reads writes back as text that reads again to the same keys and values.
#include "platform/RegistryData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using strovex::TRegistryData;
  TRegistryData parsed;
  try {
    parsed = TRegistryData::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const strovex::ERegistryFormat&) {
    return 0;
  }
  const std::string text = parsed.ToText();
  try {
    if (TRegistryData::Parse(text).ToText() != text) std::abort();
  } catch (const strovex::ERegistryFormat&) {
    std::abort();  // our own output must always read back
  }
  return 0;
}
