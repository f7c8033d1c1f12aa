// The registry store's text parser on any input: it either reads the text or raises ERegistryFormat,
// and whatever it reads writes back as text that reads again to the same keys and values.
// Every key brings all keys above it, so a few deep key lines can write back as a text hundreds of
// times longer (4 KB of input gave 600 KB, read again in 70 ms by a normal build but in seconds under
// the sanitizers). Such texts are not read again, so the time limit per input measures the parser on
// the input itself.
#include "platform/RegistryData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

constexpr size_t kLongestReread = 1 << 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using strovex::TRegistryData;
  TRegistryData parsed;
  try {
    parsed = TRegistryData::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const strovex::ERegistryFormat&) {
    return 0;
  }
  const std::string text = parsed.ToText();
  if (text.size() > kLongestReread) return 0;
  try {
    if (TRegistryData::Parse(text).ToText() != text) std::abort();
  } catch (const strovex::ERegistryFormat&) {
    std::abort();  // our own output must always read back
  }
  return 0;
}
