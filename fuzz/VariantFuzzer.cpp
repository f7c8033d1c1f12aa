// The variant decoder on any bytes: it decodes a value or raises EVariantError, never reading past the
// input; a decoded value encodes, and that encoding decodes to a value with the same encoding. (Equal
// values are not required: a wide string is stored up to its first NUL, so "a\0b" comes back as "a".)
#include "foundation/IVariants.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  // The whole input as one stream of values, read the way a reader walks a stream.
  std::span<const uint8_t> stream(data, size);
  size_t position = 0;
  while (position < size) {
    TVariant value;
    const size_t before = position;
    try {
      ReadVariant(stream, position, value);
    } catch (const EVariantError&) {
      break;
    }
    if (position <= before || position > size) std::abort();

    std::vector<uint8_t> encoded;
    try {
      WriteVariant(encoded, value);
    } catch (const EVariantError&) {
      std::abort();  // everything the decoder accepts has a stored form
    }
    TVariant again;
    BufferToVariant(encoded.data(), encoded.size(), again);
    std::vector<uint8_t> reencoded;
    WriteVariant(reencoded, again);
    if (reencoded != encoded) std::abort();
  }
  return 0;
}
