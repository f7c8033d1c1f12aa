#pragma once
#include <stdexcept>
#include <string>

namespace strovex {

// A failed file operation: the message names the file(s) and the system's reason; Code() keeps the
// errno so that callers can tell, for instance, a vanished file (ENOENT) from a taken name (EEXIST).
class EFileError : public std::runtime_error {
 public:
  EFileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace strovex
