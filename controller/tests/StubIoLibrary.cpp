// Port libraries that are not what the controller expects, for its loading tests.
//   STUB_KIND 1: only PortDWordOut, so PortDWordIn is the first function missing.
//   STUB_KIND 2: all three; the driver answers "not installed" to the first question only.
#include <cstdint>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT void PortDWordOut(uint16_t, uint32_t) {}

#if STUB_KIND == 2
STUB_EXPORT uint32_t PortDWordIn(uint16_t) { return 0; }

STUB_EXPORT uint32_t IsDriverInstalled() {
  static int questions = 0;
  return ++questions == 1 ? 0x100u : 1u;  // the high bytes do not count
}
#endif
