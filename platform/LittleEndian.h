#pragma once
// Whole numbers stored little-endian, byte by byte, so that files and stored settings read the same on
// every host.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strovex {

// The number held in the size bytes at data, least significant first; of more than eight bytes only the
// first eight count.
inline uint64_t ReadLittleEndian(const uint8_t* data, std::size_t size) {
  uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | data[i];
  return value;
}

// Writes the size lowest bytes of value to data, least significant first; bytes past the eighth are 0.
inline void WriteLittleEndian(uint8_t* data, uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

inline void AppendLittleEndian(std::vector<uint8_t>& out, uint64_t value, std::size_t size) {
  out.resize(out.size() + size);
  WriteLittleEndian(out.data() + out.size() - size, value, size);
}

}  // namespace strovex
