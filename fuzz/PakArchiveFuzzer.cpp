// The ".pak" log-archive reader on any bytes: it returns the plain text or raises EArchiveLog, never
// reading past the input nor trusting the header's size for an allocation; what it returns packs and
// unpacks to the same text.
#include "controller/LogArchive.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  std::string plain;
  try {
    plain = UnpackBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EArchiveLog&) {
    return 0;
  }
  std::istringstream source(plain);
  std::ostringstream packed;
  PackStream(source, packed, static_cast<int32_t>(plain.size()), 46000.5);
  if (UnpackBuffer(packed.str()) != plain) std::abort();
  return 0;
}
