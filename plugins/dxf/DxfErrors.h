#pragma once
// The two ways reading a DXF file can fail.

#include <stdexcept>
#include <string>

namespace strovex {

// The file cannot be opened for reading (missing, unreadable, a folder or no regular file).
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file opened but cannot be taken as a drawing: it holds a number that is not finite, it could not
// be read to its end, or it expands to more than the conversion takes. The message is for the operator.
class EDxfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace strovex
