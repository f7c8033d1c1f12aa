#pragma once
// The error raised when a file cannot be opened, written or closed; its message names the file and the
// system's reason.

#include <stdexcept>
#include <string>

namespace strovex {

class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // "<what> file "<path>". <reason of errnum>"
  static EInOutError FromErrno(const std::string& what, const std::string& path, int errnum);
};

}  // namespace strovex
