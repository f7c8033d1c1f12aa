#include "foundation/EInOutError.h"

#include <cstring>

namespace strovex {

EInOutError EInOutError::FromErrno(const std::string& what, const std::string& path, int errnum) {
  char buf[256];
  // GNU strerror_r returns the message, which may or may not live in buf.
  const char* reason = strerror_r(errnum, buf, sizeof buf);
  return EInOutError(what + " file \"" + path + "\". " + reason);
}

}  // namespace strovex
